#pragma once

#include "common/LoopbackServer.h"
#include "framework/Services.h"
#include "net/NetServices.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>

namespace vorlik::testing {

// Services for tests of tools that fetch from the template server: a LoopbackServer hands out the
// bundled server content (every file under server/content, by its path) through the real network
// layer. Pages and pictures come from `pages` when their address is not on loopback, so a test
// never reaches the marketplace. The clock and the random seed are fixed, so two generations with
// the same values give the same bytes.
class LoopbackTemplates : public Services {
public:
    LoopbackTemplates() : m_net(m_server.base()) {
        const QString root = QStringLiteral(VORLIK_SOURCE_DIR "/server/content");
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                m_server.route((u'/' + QDir(root).relativeFilePath(file.fileName())).toUtf8(),
                               LoopbackServer::response(200, file.readAll()));
        }
    }

    LoopbackServer& server() { return m_server; }

    QString remoteText(const QString& path) override { return m_net.remoteText(path); }
    QByteArray httpGet(const QString& address) override {
        return local(address) ? m_net.httpGet(address) : pages.value(address);
    }
    QByteArray comHttpGet(const QString& address) override {
        return local(address) ? m_net.comHttpGet(address) : pages.value(address);
    }
    std::uint32_t tickCount() const override { return 424242; }
    QDateTime now() const override { return QDateTime(QDate(2026, 5, 20), QTime(10, 30)); }

    QHash<QString, QByteArray> pages;

private:
    static bool local(const QString& address) { return address.startsWith(u"http://127.0.0.1:"); }

    LoopbackServer m_server;
    net::NetServices m_net;
};

} // namespace vorlik::testing
