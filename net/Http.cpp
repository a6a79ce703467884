#include "net/Http.h"

#include "framework/BackgroundWork.h"
#include "framework/Gbk.h"
#include "framework/Text.h"
#include "net/Curl.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace vorlik::net {

namespace {

bool hasWebScheme(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// curl refuses blanks and control bytes in a URL where the old client sent them raw; escaping them
// (and bytes above ASCII, as GBK) keeps typed addresses working without touching anything else.
QByteArray urlBytes(const QString& address) {
    // A character GBK cannot hold (a zero-width space pasted with the address, an emoji) goes out as
    // UTF-8, as browsers send it, rather than as a "?" that would start a query.
    const bool allGbk = gbk::canEncode(address);
    QByteArray raw = allGbk ? gbk::encode(address) : QByteArray();
    for (qsizetype i = 0; !allGbk && i < address.size();) {
        const qsizetype length =
            address[i].isHighSurrogate() && i + 1 < address.size() && address[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView character = QStringView(address).mid(i, length);
        raw += gbk::canEncode(character) ? gbk::encode(character) : character.toUtf8();
        i += length;
    }
    QByteArray out;
    out.reserve(raw.size());
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            out += '%';
            out += QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}

struct Sink {
    QByteArray body;
    QByteArray headers;
    qint64 cap = 0;
    bool overflow = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t length = size * count;
    if (sink->body.size() + qint64(length) > sink->cap) {
        sink->overflow = true;
        return 0; // makes curl abort the transfer
    }
    sink->body.append(data, qsizetype(length));
    return length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t length = size * count;
    const QByteArrayView line(data, qsizetype(length));
    // Only the last response counts: interim 100 answers and followed redirects start a new block.
    if (line.startsWith("HTTP/"))
        sink->headers.clear();
    sink->headers.append(line);
    return length;
}

// Asks curl to abort once the task's stop token is stopped; curl calls this at least once a second,
// also while it waits for a connection or an answer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl::easyCleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl::slistFreeAll(list); }
};

// One transfer on its own handle: everything that the three routines share.
class Transfer {
public:
    explicit Transfer(const Limits& limits) : m_stop(currentStopToken()) {
        m_handle.reset(curl::easyInit());
        m_sink.cap = limits.maxBytes;
        if (!m_handle)
            return;
        CURL* h = m_handle.get();
        curl::setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl::setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
        curl::setopt(h, CURLOPT_TIMEOUT_MS, long(limits.total.count()));
        if (limits.lowSpeedBytes > 0 && limits.lowSpeedTime.count() > 0) {
            curl::setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
            curl::setopt(h, CURLOPT_LOW_SPEED_TIME, long(limits.lowSpeedTime.count()));
        }
        if (m_stop.stop_possible()) {
            curl::setopt(h, CURLOPT_NOPROGRESS, 0L);
            curl::setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
            curl::setopt(h, CURLOPT_XFERINFODATA, &m_stop);
        }
        curl::setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
        curl::setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl::setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl::setopt(h, CURLOPT_MAXREDIRS, 10L);
        curl::setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl::setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // A direct connection unless the caller names a proxy: proxy variables of the environment
        // must not redirect the program's traffic.
        curl::setopt(h, CURLOPT_PROXY, "");
        curl::setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
        curl::setopt(h, CURLOPT_WRITEDATA, &m_sink);
        curl::setopt(h, CURLOPT_HEADERFUNCTION, &onHeader);
        curl::setopt(h, CURLOPT_HEADERDATA, &m_sink);
    }

    bool valid() const { return bool(m_handle); }
    CURL* handle() const { return m_handle.get(); }

    void setUrl(const QByteArray& url) {
        m_url = url;
        curl::setopt(handle(), CURLOPT_URL, m_url.constData());
    }

    void addHeader(const QByteArray& line) {
        curl_slist* grown = curl::slistAppend(m_headers.get(), line.constData());
        if (grown) {
            m_headers.release();
            m_headers.reset(grown);
        }
    }

    void setPostBody(const QByteArray& body) {
        m_post = body;
        curl::setopt(handle(), CURLOPT_POST, 1L);
        curl::setopt(handle(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_post.size()));
        curl::setopt(handle(), CURLOPT_POSTFIELDS, m_post.constData());
    }

    void setProxy(const QString& proxy) {
        m_proxy = "http://" + gbk::encode(proxy);
        curl::setopt(handle(), CURLOPT_PROXY, m_proxy.constData());
    }

    // Runs the exchange; true when a whole response arrived within the bounds.
    bool perform() {
        // A POST body larger than curl's threshold would otherwise wait for "100 Continue".
        addHeader("Expect:");
        curl::setopt(handle(), CURLOPT_HTTPHEADER, m_headers.get());
        const CURLcode result = curl::perform(handle());
        long status = 0;
        curl::getinfo(handle(), CURLINFO_RESPONSE_CODE, &status);
        m_status = int(status);
        return result == CURLE_OK && !m_sink.overflow;
    }

    int status() const { return m_status; }
    QByteArray takeBody() { return std::move(m_sink.body); }
    const QByteArray& headers() const { return m_sink.headers; }

private:
    std::stop_token m_stop;
    std::unique_ptr<CURL, CurlDeleter> m_handle;
    std::unique_ptr<curl_slist, ListDeleter> m_headers;
    Sink m_sink;
    QByteArray m_url;
    QByteArray m_post;
    QByteArray m_proxy;
    int m_status = 0;
};

QStringList headerLines(const QString& block) {
    return block.split(QLatin1String("\r\n"), Qt::SkipEmptyParts);
}

// The User-Agent value of a header block, or empty when it names none.
QString userAgentIn(const QString& block) {
    for (const QString& line : headerLines(block)) {
        if (line.startsWith(QLatin1String("User-Agent:"), Qt::CaseInsensitive))
            return line.mid(int(sizeof("User-Agent:") - 1)).trimmed();
    }
    return {};
}

QByteArray postBody(const RequestOptions& options) {
    return options.bodyBytes.isEmpty() ? gbk::encode(options.bodyText) : options.bodyBytes;
}

} // namespace

// Redirect target and cookies as the old routines took them from the raw header text.
void detail::readHeaderLines(Response& response) {
    QString cookies;
    // A server may end its lines with a bare LF (or CR): each is a line of its own, or what follows it
    // would ride along in a cookie into the next request's header block.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    for (const QString& line : response.responseHeaders.split(lineEnd, Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1String("Location:")))
            response.redirectTarget = line.mid(line.indexOf(u':') + 1).trimmed();
        if (line.contains(QLatin1String("Set-Cookie")))
            cookies += text::between(line, QStringLiteral("Set-Cookie:"), QStringLiteral(";")).trimmed() + u"; ";
    }
    cookies.chop(2);
    response.responseCookies = cookies;
}

Response detail::httpGetResponse(const QString& address, const Limits& limits) {
    Response response;
    if (!hasWebScheme(address))
        return response;
    Transfer transfer(limits);
    if (!transfer.valid())
        return response;
    CURL* h = transfer.handle();
    transfer.setUrl(urlBytes(address));
    curl::setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl::setopt(h, CURLOPT_USERAGENT, kGetUserAgent);
    curl::setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    transfer.addHeader("Accept: */*");
    if (!transfer.perform())
        return response;
    response.ok = true;
    response.status = transfer.status();
    response.body = transfer.takeBody();
    response.responseHeaders = gbk::decode(transfer.headers());
    return response;
}

QByteArray httpGet(const QString& address, const Limits& limits) {
    return detail::httpGetResponse(address, limits).body;
}

Endpoint requestEndpoint(const QString& address) {
    Endpoint endpoint;
    QString lowered = address.toLower();
    if (!lowered.endsWith(u'/'))
        lowered += u'/';
    qsizetype hostStart = 0;
    if (lowered.startsWith(QLatin1String("https://"))) {
        hostStart = 8;
    } else {
        if (!lowered.contains(QLatin1String("http://")))
            lowered.prepend(QLatin1String("http://"));
        hostStart = lowered.indexOf(QLatin1String("http://")) + 7;
    }
    const qsizetype hostEnd = lowered.indexOf(u'/', hostStart);
    const QString hostWithPort = lowered.mid(hostStart, hostEnd - hostStart);
    const qsizetype colon = hostWithPort.lastIndexOf(u':');
    endpoint.secure = address.startsWith(QLatin1String("https"), Qt::CaseInsensitive);
    if (colon >= 0) {
        endpoint.host = hostWithPort.left(colon);
        endpoint.port = hostWithPort.mid(colon + 1).toInt();
    } else {
        endpoint.host = hostWithPort;
        endpoint.port = endpoint.secure ? 443 : 80;
    }
    // The object keeps the caller's letter case, so it is cut from the address as passed.
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    const qsizetype objectStart = address.indexOf(u'/', schemeEnd < 0 ? 0 : schemeEnd + 3);
    endpoint.object = objectStart < 0 ? QStringLiteral("/") : address.mid(objectStart);
    return endpoint;
}

Response httpRequest(const QString& address, const RequestOptions& options) {
    Response response;
    if (options.cookies)
        response.cookies = *options.cookies;
    const Endpoint endpoint = requestEndpoint(address);
    if (endpoint.host.isEmpty() || endpoint.port <= 0 || endpoint.port > 65535)
        return response;

    Transfer transfer(options.limits);
    if (!transfer.valid())
        return response;
    CURL* h = transfer.handle();
    const QString url = (endpoint.secure ? QStringLiteral("https://") : QStringLiteral("http://")) + endpoint.host +
                        u':' + QString::number(endpoint.port) + endpoint.object;
    transfer.setUrl(urlBytes(url));
    curl::setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl::setopt(h, CURLOPT_FOLLOWLOCATION, options.noRedirect ? 0L : 1L);
    if (!options.proxy.isEmpty())
        transfer.setProxy(options.proxy);

    // A User-Agent among the extra headers goes out as that header; otherwise the default agent.
    const QString& extra = options.extraHeaders;
    if (userAgentIn(extra).isEmpty())
        curl::setopt(h, CURLOPT_USERAGENT, kRequestUserAgent);

    QString block = extra;
    const auto addMissing = [&](QLatin1String name, const QString& line) {
        if (extra.contains(name + u':'))
            return;
        if (!block.isEmpty())
            block += QLatin1String("\r\n");
        block += line;
    };
    addMissing(QLatin1String("Referer"), QStringLiteral("Referer: ") + address);
    addMissing(QLatin1String("Accept"), QStringLiteral("Accept: */*"));
    addMissing(QLatin1String("Accept-Language"), QStringLiteral("Accept-Language: zh-cn"));
    addMissing(QLatin1String("Content-Type"), QStringLiteral("Content-Type: application/x-www-form-urlencoded"));
    if (options.cookies && !options.cookies->isEmpty())
        block += QStringLiteral("\r\nCookie: ") + *options.cookies;
    for (const QString& line : headerLines(block))
        transfer.addHeader(gbk::encode(line));

    if (options.method == 1)
        transfer.setPostBody(postBody(options));

    if (!transfer.perform())
        return response;

    response.ok = true;
    response.status = transfer.status();
    response.body = transfer.takeBody();
    // The old routine read the headers into a fixed buffer and got nothing when they did not fit.
    if (transfer.headers().size() < 5000)
        response.responseHeaders = gbk::decode(transfer.headers());
    detail::readHeaderLines(response);
    if (options.cookies)
        response.cookies = mergeCookies(*options.cookies, response.responseCookies);
    if (response.redirectTarget.isEmpty())
        response.redirectTarget = response.responseHeaders;
    return response;
}

Limits detail::comHttpLimits(const RequestOptions& options) {
    Limits limits = options.limits;
    if (options.timeoutSeconds != -1) {
        const std::chrono::seconds bound(options.timeoutSeconds < 1 ? 15 : options.timeoutSeconds);
        limits.connect = bound;
        limits.total = bound;
    }
    return limits;
}

Response comHttpRequest(const QString& address, const RequestOptions& options) {
    Response response;
    response.cookies = options.cookies.value_or(QString());
    if (!hasWebScheme(address))
        return response;

    Transfer transfer(detail::comHttpLimits(options));
    if (!transfer.valid())
        return response;
    CURL* h = transfer.handle();
    transfer.setUrl(urlBytes(address));
    curl::setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl::setopt(h, CURLOPT_FOLLOWLOCATION, options.noRedirect ? 0L : 1L);
    if (!options.proxy.isEmpty()) {
        transfer.setProxy(options.proxy);
        if (!options.proxyUser.isEmpty()) {
            const QByteArray user = gbk::encode(options.proxyUser);
            const QByteArray password = gbk::encode(options.proxyPassword);
            curl::setopt(h, CURLOPT_PROXYUSERNAME, user.constData()); // curl copies option strings
            curl::setopt(h, CURLOPT_PROXYPASSWORD, password.constData());
            curl::setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        }
    }

    QString block = options.extraHeaders;
    if (block.isEmpty()) {
        block = QStringLiteral("Referer: ") + address +
                QStringLiteral("\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n") + QStringLiteral("User-Agent: ") +
                QLatin1String(kRequestUserAgent) +
                QStringLiteral("\r\nContent-Type: application/x-www-form-urlencoded");
    }
    if (userAgentIn(block).isEmpty())
        curl::setopt(h, CURLOPT_USERAGENT, kRequestUserAgent);
    if (!block.contains(QLatin1String("Accept:"), Qt::CaseInsensitive))
        transfer.addHeader("Accept:"); // curl's own default; only the caller's headers go out
    if (!response.cookies.isEmpty())
        transfer.addHeader("Cookie: " + gbk::encode(response.cookies));
    for (const QString& line : headerLines(block)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QByteArray name = gbk::encode(line.left(colon).trimmed());
        const QByteArray value = gbk::encode(line.mid(colon + 1).trimmed());
        // "Name:" alone would tell curl to drop the header; "Name;" sends it empty.
        transfer.addHeader(value.isEmpty() ? QByteArray(name + ';') : QByteArray(name + ": " + value));
    }

    if (options.method == 1)
        transfer.setPostBody(postBody(options));

    if (!transfer.perform())
        return response;

    response.ok = true;
    response.status = transfer.status();
    response.body = transfer.takeBody();
    response.responseHeaders = gbk::decode(transfer.headers());
    detail::readHeaderLines(response);
    response.cookies = mergeCookies(response.cookies, response.responseCookies);
    if (response.redirectTarget.isEmpty())
        response.redirectTarget = response.responseHeaders;
    return response;
}

QString mergeCookies(const QString& old, const QString& fresh) {
    const auto pairsOf = [](QString text) {
        text.remove(u' ');
        return text.split(u';', Qt::SkipEmptyParts);
    };
    const auto nameOf = [](const QString& pair) { return pair.section(u'=', 0, 0).trimmed(); };

    QStringList merged = pairsOf(fresh);
    const QStringList freshPairs = merged;
    for (const QString& pair : pairsOf(old)) {
        const QString name = nameOf(pair);
        const bool replaced = std::any_of(freshPairs.cbegin(), freshPairs.cend(),
                                          [&](const QString& other) { return nameOf(other) == name; });
        if (!replaced)
            merged.append(pair);
    }
    QStringList kept;
    for (const QString& pair : std::as_const(merged)) {
        if (!pair.endsWith(QLatin1String("=deleted")) && !kept.contains(pair))
            kept.append(pair);
    }
    return kept.join(QLatin1String("; "));
}

} // namespace vorlik::net
