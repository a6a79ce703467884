#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace vorlik {

// What tool logic may ask of the world outside the form. The programs use the network-backed
// implementation in net/; tests give their own (a loopback server address, a fixed clock).
// Every fetch is bounded in time and size; a failed fetch gives empty bytes or text.
class Services {
public:
    virtual ~Services() = default;

    // A text of the template server (path such as "/ruanjian/1.9/xiaochu_jianxi.txt"), fetched with
    // the routine its path calls for; empty when the fetch failed.
    virtual QString remoteText(const QString& path) = 0;

    // A marketplace page or picture, fetched with the plain GET routine.
    virtual QByteArray httpGet(const QString& address) = 0;

    // A marketplace page or picture fetched like httpGet, with the status of the answer kept, for
    // callers that must tell an error page from content. Services that cannot tell report a body
    // that arrived as 200.
    struct Fetched {
        int status = 0; // 0 when no answer arrived
        QByteArray body;
        bool succeeded() const { return status >= 200 && status < 300; }
    };
    virtual Fetched fetch(const QString& address);

    // A picture fetched with the general request routine (GET, default headers).
    virtual QByteArray comHttpGet(const QString& address) = 0;

    // Milliseconds since some fixed point: seeds the random class names.
    virtual std::uint32_t tickCount() const;
    virtual QDateTime now() const;
};

} // namespace vorlik
