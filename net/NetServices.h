#pragma once

#include "framework/Services.h"
#include "net/Http.h"

#include <QString>

namespace vorlik::net {

// The network-backed services that the programs hand to every tool. Tests construct it with the
// base address of a server they started on loopback.
class NetServices : public Services {
public:
    // `templateServer`: scheme, host and optional port, without a final "/". The default is the
    // build-time template server address.
    explicit NetServices(QString templateServer = defaultTemplateServer(), Limits limits = {});

    QString remoteText(const QString& path) override;
    QByteArray httpGet(const QString& address) override;
    Fetched fetch(const QString& address) override;
    QByteArray comHttpGet(const QString& address) override;

    const QString& templateServer() const { return m_templateServer; }
    static QString defaultTemplateServer();

private:
    QString m_templateServer;
    Limits m_limits;
};

} // namespace vorlik::net
