// Header lines and cookies of the HTTP routines: what a server sends is read into cookies and a
// redirect target that cannot smuggle a line into the next request, and merging cookies keeps one
// pair per name.
#include "net/Http.h"
#include "fuzz/Check.h"

#include <QSet>

using namespace vorlik;

namespace {

QStringList pairsOf(const QString& cookies) {
    return cookies.split(QStringLiteral("; "), Qt::SkipEmptyParts);
}

void checkMerged(const QString& old, const QString& fresh) {
    const QString merged = net::mergeCookies(old, fresh);
    const QStringList pairs = pairsOf(merged);
    FUZZ_CHECK(QSet<QString>(pairs.begin(), pairs.end()).size() == pairs.size(), merged);
    for (const QString& pair : pairs) {
        FUZZ_CHECK(!pair.contains(u' ') && !pair.contains(u';') && !pair.endsWith(QLatin1String("=deleted")), merged);
    }
    // Every fresh pair is kept; an old one only when the response did not name it.
    QString freshText = fresh;
    freshText.remove(u' ');
    for (const QString& pair : freshText.split(u';', Qt::SkipEmptyParts)) {
        if (!pair.endsWith(QLatin1String("=deleted")))
            FUZZ_CHECK(pairs.contains(pair), pair + u" lost from " + merged);
    }
    // Merging again with nothing new changes nothing.
    FUZZ_CHECK(net::mergeCookies(merged, QString()) == merged, merged);
    FUZZ_CHECK(net::mergeCookies(QString(), merged) == merged, merged);
}

void checkHeaders(const QString& block) {
    net::Response response;
    response.responseHeaders = block;
    net::detail::readHeaderLines(response);
    for (const QString& text : {response.redirectTarget, response.responseCookies})
        FUZZ_CHECK(!text.contains(u'\n') && !text.contains(u'\r'), text);
    FUZZ_CHECK(response.redirectTarget == response.redirectTarget.trimmed(), response.redirectTarget);
    FUZZ_CHECK(response.redirectTarget.isEmpty() || block.contains(QLatin1String("Location:")), block);
    FUZZ_CHECK(response.responseCookies.isEmpty() || block.contains(QLatin1String("Set-Cookie")), block);
    checkMerged(QString(), response.responseCookies);
}

// An address put together from a host, a port and a path comes apart into the same three.
void checkEndpoint(const QByteArray& seed) {
    QString host;
    for (char c : seed.left(20)) {
        const char lower = char(c | 0x20);
        if ((lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')
            host += QLatin1Char(lower);
    }
    if (host.isEmpty())
        return;
    const int port = 1 + (seed.size() > 1 ? (uchar(seed[0]) << 8 | uchar(seed[1])) % 65535 : 0);
    QString path = QString::fromLatin1(seed.mid(20)).remove(u'\0');
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    const bool secure = seed.size() > 2 && (seed[2] & 1);
    const QString address = (secure ? u"https://"_qs : u"http://"_qs) + host + u':' + QString::number(port) + path;
    const net::Endpoint endpoint = net::requestEndpoint(address);
    FUZZ_CHECK(endpoint.secure == secure, address);
    // The old rule cuts the host at the first "/" and the port at the last ":" before it.
    if (!path.isEmpty()) {
        FUZZ_CHECK(endpoint.host == host && endpoint.port == port, address + u" -> " + endpoint.host);
        FUZZ_CHECK(endpoint.object == path, address + u" -> " + endpoint.object);
    }
    FUZZ_CHECK(endpoint.object.startsWith(u'/'), address);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> p = fuzz::parts(data, size, 2, '\x01');
    checkHeaders(QString::fromLatin1(bytes));
    checkMerged(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]));
    checkEndpoint(bytes);
    return 0;
}
