#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// The three HTTP client routines. Every one blocks until the exchange ends, opens and closes its own
// connection, verifies certificates, and is safe to call from several threads at once. A call that
// fails, runs over its time bound or receives more than its size cap gives no bytes: callers never
// see half a body.
namespace vorlik::net {

// Bounds of one call. The defaults keep the user interface from hanging on a dead server for long.
// A call also ends, failed, as soon as the stop token of the background task it runs in
// (vorlik::currentStopToken()) is stopped.
struct Limits {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds total{20000};
    qint64 maxBytes = 32 * 1024 * 1024;
    // A server that accepts and then sends nothing, or only a trickle, fails the call once the
    // transfer has stayed below `lowSpeedBytes` per second for `lowSpeedTime`.
    long lowSpeedBytes = 1024;
    std::chrono::seconds lowSpeedTime{5};
};

// The user agents that the servers we talk to have always seen from this program.
inline constexpr char kGetUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr char kRequestUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 125LA; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";

// Plain GET of a full "http://" or "https://" address as HTTP/1.0; redirects are followed and the
// status is not examined, so an error page comes back like any other body.
QByteArray httpGet(const QString& address, const Limits& limits = {});

// What httpRequest and comHttpRequest take beyond the address. Texts go out as GBK.
struct RequestOptions {
    int method = 0;       // 1 = POST, anything else GET
    QString bodyText;     // POST body when bodyBytes is empty
    QByteArray bodyBytes; // POST body, wins over bodyText
    // Given (even empty): sent as "Cookie:" when not empty, and the result's `cookies` holds it merged
    // with what the server set. Not given: no cookies go out.
    std::optional<QString> cookies;
    QString extraHeaders; // "Name: value" lines joined by CR LF
    bool noRedirect = false;
    QString proxy;         // "host:port" of an HTTP proxy
    QString proxyUser;     // comHttpRequest only
    QString proxyPassword; // comHttpRequest only
    // comHttpRequest only: -1 keeps the default bounds, below 1 means 15 s, otherwise seconds.
    int timeoutSeconds = 0;
    Limits limits;
};

struct Response {
    QByteArray body;         // empty when the call failed
    int status = 0;          // of the last response; 0 when none arrived
    QString cookies;         // the given cookies merged with responseCookies (see RequestOptions)
    QString responseCookies; // "name=value; name=value" from the Set-Cookie lines
    QString redirectTarget;  // the Location value, or the whole header text when there is none
    QString responseHeaders; // raw header lines of the last response, CR LF separated
    bool ok = false;         // a complete response arrived within the bounds
};

// General request routine as HTTP/1.1. Host and port come from the address by the old rules (host
// lower-cased, no scheme means http on port 80, https means 443 unless a port is named); the header
// block starts with Referer, Accept, Accept-Language and Content-Type unless extraHeaders holds them.
Response httpRequest(const QString& address, const RequestOptions& options = {});

// The same roles with the second header convention (all default headers only when extraHeaders is
// empty), proxy credentials and the time-out rule of RequestOptions::timeoutSeconds. The cookies are
// always merged, given or not.
Response comHttpRequest(const QString& address, const RequestOptions& options = {});

// The cookie text after a response: `fresh` pairs first, then the `old` pairs whose names the
// response did not set; pairs set to "deleted" drop out, repeated pairs are kept once.
QString mergeCookies(const QString& old, const QString& fresh);

// Where httpRequest connects for an address; exposed because its rules are easy to get wrong.
struct Endpoint {
    QString host;
    int port = 80;
    QString object; // path and query, "/" at least
    bool secure = false;
};
Endpoint requestEndpoint(const QString& address);

namespace detail {
// The bounds comHttpRequest applies for its time-out rule.
Limits comHttpLimits(const RequestOptions& options);
// Fills redirectTarget and responseCookies from responseHeaders as the old routines read them.
void readHeaderLines(Response& response);
// httpGet with the status kept, for the one caller that must tell an error page from content.
Response httpGetResponse(const QString& address, const Limits& limits);
} // namespace detail

} // namespace vorlik::net
