#include "net/Http.h"
#include "common/LoopbackServer.h"
#include "framework/Gbk.h"
#include "net/Printing.h"

#include <gtest/gtest.h>


using namespace std::chrono_literals;
using vorlik::testing::LoopbackServer;
namespace net = vorlik::net;

namespace {

const QByteArray kDefaultAgent = net::kRequestUserAgent;

QByteArray hostLine(const LoopbackServer& server) {
    return "Host: 127.0.0.1:" + QByteArray::number(server.port());
}

net::Limits quickLimits() {
    net::Limits limits;
    limits.connect = 1000ms;
    limits.total = 1000ms;
    return limits;
}

} // namespace

TEST(HttpGet, SendsAnOldStyleHttp10RequestAndReturnsAnyBody) {
    LoopbackServer server;
    server.setFallback(LoopbackServer::response(404, "missing page"));
    const QByteArray body = net::httpGet(server.base() + QStringLiteral("/Some/Path.txt?a=1&B=2"));

    EXPECT_EQ(server.lastRequest(), "GET /Some/Path.txt?a=1&B=2 HTTP/1.0\r\n" + hostLine(server) +
                                        "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
                                        "Accept: */*\r\n\r\n");
    // The status is not examined: an error page is a body like any other.
    EXPECT_EQ(body, "missing page");
}

TEST(HttpGet, EscapesBlanksAndGbkInTypedAddresses) {
    LoopbackServer server;
    server.setFallback(LoopbackServer::response(200, "x"));
    EXPECT_EQ(net::httpGet(server.base() + QStringLiteral("/图片/a b.jpg?q=%41")), "x");
    EXPECT_TRUE(server.lastRequest().startsWith("GET /%CD%BC%C6%AC/a%20b.jpg?q=%41 HTTP/1.0\r\n"))
        << server.lastRequest().constData();
    // What GBK cannot hold goes as UTF-8, never as a "?" that would begin a query.
    EXPECT_EQ(net::httpGet(server.base() + QStringLiteral("/a\u200Bb/😀.jpg")), "x");
    EXPECT_TRUE(server.lastRequest().startsWith("GET /a%E2%80%8Bb/%F0%9F%98%80.jpg HTTP/1.0\r\n"))
        << server.lastRequest().constData();
}

TEST(HttpGet, AddressWithoutSchemeGivesNothing) {
    LoopbackServer server;
    server.setFallback(LoopbackServer::response(200, "x"));
    EXPECT_TRUE(net::httpGet(QStringLiteral("127.0.0.1:%1/a").arg(server.port())).isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

struct HeaderCase {
    const char* name;
    QString extraHeaders;
    std::optional<QString> cookies;
    QByteArray expectedAfterHost; // the header lines after "Host:", the address standing for "@"
};

TEST(HttpRequest, CompletesTheHeaderBlockInItsOrder) {
    const HeaderCase cases[] = {
        {"defaults",
         {},
         std::nullopt,
         "User-Agent: " + kDefaultAgent +
             "\r\nReferer: @\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\n"},
        {"empty cookie text sends no Cookie line",
         {},
         QString(),
         "User-Agent: " + kDefaultAgent +
             "\r\nReferer: @\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\n"},
        {"extra headers first, own agent, cookies last", QStringLiteral("User-Agent: Vorlik Test/1.0\r\nX-Shop: 店铺"),
         QStringLiteral("a=1; b=2"),
         "User-Agent: Vorlik Test/1.0\r\nX-Shop: " + vorlik::gbk::encode(u"店铺") +
             "\r\nReferer: @\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
             "Content-Type: application/x-www-form-urlencoded\r\nCookie: a=1; b=2\r\n"},
        {"defaults that the caller gives are not repeated",
         QStringLiteral("Referer: http://elsewhere/\r\nAccept-Language: en\r\nContent-Type: text/plain"), std::nullopt,
         "User-Agent: " + kDefaultAgent +
             "\r\nReferer: http://elsewhere/\r\nAccept-Language: en\r\nContent-Type: text/plain\r\nAccept: */*\r\n"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.setFallback(LoopbackServer::response(200, "ok"));
        const QString address = server.base() + QStringLiteral("/Page?x=1");
        net::RequestOptions options;
        options.extraHeaders = c.extraHeaders;
        options.cookies = c.cookies;
        EXPECT_EQ(net::httpRequest(address, options).body, "ok");

        QByteArray expected = "GET /Page?x=1 HTTP/1.1\r\n" + hostLine(server) + "\r\n" + c.expectedAfterHost + "\r\n";
        expected.replace("@", address.toLatin1());
        EXPECT_EQ(server.lastRequest(), expected);
    }
}

TEST(HttpRequest, EndpointRules) {
    struct Case {
        QString address;
        QString host;
        int port;
        QString object;
        bool secure;
    };
    const Case cases[] = {
        {QStringLiteral("www.example.com/Path/A.html"), QStringLiteral("www.example.com"), 80,
         QStringLiteral("/Path/A.html"), false},
        {QStringLiteral("https://Shop.Example.COM/Item?ID=7"), QStringLiteral("shop.example.com"), 443,
         QStringLiteral("/Item?ID=7"), true},
        {QStringLiteral("HTTPS://example.com:8443"), QStringLiteral("example.com"), 8443, QStringLiteral("/"), true},
        {QStringLiteral("HTTP://WWW.EXAMPLE.COM:81/Keep/Case"), QStringLiteral("www.example.com"), 81,
         QStringLiteral("/Keep/Case"), false},
        {QStringLiteral("http://example.com"), QStringLiteral("example.com"), 80, QStringLiteral("/"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const net::Endpoint endpoint = net::requestEndpoint(c.address);
        EXPECT_EQ(endpoint.host, c.host);
        EXPECT_EQ(endpoint.port, c.port);
        EXPECT_EQ(endpoint.object, c.object);
        EXPECT_EQ(endpoint.secure, c.secure);
    }
}

TEST(HttpRequest, ConnectsToTheLowerCasedHostAndKeepsThePathCase) {
    LoopbackServer server;
    server.setFallback(LoopbackServer::response(200, "ok"));
    // No scheme: plain http to the host before the first "/".
    const QString address = QStringLiteral("LOCALHOST:%1/Mixed/Case.TXT").arg(server.port());
    EXPECT_EQ(net::httpRequest(address).body, "ok");
    const QByteArray expectedStart =
        "GET /Mixed/Case.TXT HTTP/1.1\r\nHost: localhost:" + QByteArray::number(server.port()) + "\r\n";
    EXPECT_TRUE(server.lastRequest().startsWith(expectedStart)) << server.lastRequest().constData();
}

TEST(HttpRequest, PostSendsTheBodyBytesOrElseTheBodyText) {
    struct Case {
        int method;
        QString text;
        QByteArray bytes;
        QByteArray expectedStart;
        QByteArray expectedBody;
    };
    const Case cases[] = {
        {1, QStringLiteral("name=店铺&n=1"), {}, "POST ", vorlik::gbk::encode(u"name=店铺&n=1")},
        {1, QStringLiteral("ignored"), QByteArray("raw\0bytes", 9), "POST ", QByteArray("raw\0bytes", 9)},
        {0, QStringLiteral("not sent"), {}, "GET ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedStart.constData());
        LoopbackServer server;
        server.setFallback(LoopbackServer::response(200, "ok"));
        net::RequestOptions options;
        options.method = c.method;
        options.bodyText = c.text;
        options.bodyBytes = c.bytes;
        EXPECT_EQ(net::httpRequest(server.base() + QStringLiteral("/form"), options).body, "ok");
        const QByteArray request = server.lastRequest();
        EXPECT_TRUE(request.startsWith(c.expectedStart));
        EXPECT_EQ(request.mid(request.indexOf("\r\n\r\n") + 4), c.expectedBody);
    }
}

TEST(ComHttpRequest, SendsTheDefaultHeadersCookieFirst) {
    LoopbackServer server;
    server.setFallback(LoopbackServer::response(200, "picture"));
    const QString address = server.base() + QStringLiteral("/p.jpg");
    net::RequestOptions options;
    options.cookies = QStringLiteral("t=9");
    EXPECT_EQ(net::comHttpRequest(address, options).body, "picture");
    EXPECT_EQ(server.lastRequest(), "GET /p.jpg HTTP/1.1\r\n" + hostLine(server) +
                                        "\r\nCookie: t=9\r\nReferer: " + address.toLatin1() +
                                        "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nUser-Agent: " + kDefaultAgent +
                                        "\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n");

    // Given headers replace the whole default block; the default agent still goes out.
    options.extraHeaders = QStringLiteral("X-A :  1 \r\n\r\nX-B:");
    net::comHttpRequest(address, options);
    EXPECT_EQ(LoopbackServer::headerBlockOf(server.lastRequest()),
              QByteArray(hostLine(server) + "\r\nUser-Agent: " + kDefaultAgent + "\r\nCookie: t=9\r\nX-A: 1\r\nX-B:"));
}

TEST(ComHttpRequest, TimeOutRule) {
    struct Case {
        int timeoutSeconds;
        std::chrono::milliseconds expected;
    };
    const Case cases[] = {{-1, 1234ms}, {0, 15s}, {-7, 15s}, {3, 3s}};
    for (const Case& c : cases) {
        net::RequestOptions options;
        options.limits.connect = 1234ms;
        options.limits.total = 1234ms;
        options.timeoutSeconds = c.timeoutSeconds;
        const net::Limits limits = net::detail::comHttpLimits(options);
        EXPECT_EQ(limits.connect, c.expected) << c.timeoutSeconds;
        EXPECT_EQ(limits.total, c.expected) << c.timeoutSeconds;
    }
}

TEST(Cookies, ResponseCookiesAreCollectedAndMerged) {
    LoopbackServer server;
    server.setFallback(LoopbackServer::response(
        200, "ok", {"Set-Cookie: a=1; path=/", "Set-Cookie: b=2; HttpOnly", "Set-Cookie: gone=deleted; path=/"}));
    net::RequestOptions options;
    options.cookies = QStringLiteral("b=old; c=3; gone=x");

    const net::Response plain = net::httpRequest(server.base() + QStringLiteral("/login"), options);
    EXPECT_TRUE(server.lastRequest().contains("\r\nCookie: b=old; c=3; gone=x\r\n"));
    EXPECT_EQ(plain.responseCookies, QStringLiteral("a=1; b=2; gone=deleted"));
    EXPECT_EQ(plain.cookies, QStringLiteral("a=1; b=2; c=3"));

    // The second routine merges even when the caller gave no cookies.
    const net::Response com = net::comHttpRequest(server.base() + QStringLiteral("/login"));
    EXPECT_EQ(com.cookies, QStringLiteral("a=1; b=2"));
}

TEST(Cookies, MergeRules) {
    struct Case {
        QString old, fresh, expected;
    };
    const Case cases[] = {
        {QStringLiteral("b=3; c=4"), QStringLiteral("a=1; b=2"), QStringLiteral("a=1; b=2; c=4")},
        {QStringLiteral("a=1; b=2"), QStringLiteral("a=deleted"), QStringLiteral("b=2")},
        {QStringLiteral(" x = 1 ;y=2"), QString(), QStringLiteral("x=1; y=2")},
        {QStringLiteral("a=1; a=1"), QStringLiteral("b=1; b=1"), QStringLiteral("b=1; a=1")},
        {QStringLiteral("flag; k=v"), QStringLiteral("flag=1"), QStringLiteral("flag=1; k=v")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net::mergeCookies(c.old, c.fresh), c.expected)
            << c.old.toStdString() << " + " << c.fresh.toStdString();
}

TEST(Redirects, FollowedUnlessTurnedOff) {
    LoopbackServer server;
    server.route("/old", LoopbackServer::response(302, "moved", {"Location: /new"}));
    server.route("/new", LoopbackServer::response(200, "arrived", {"X-Final: yes"}));
    const QString old = server.base() + QStringLiteral("/old");

    EXPECT_EQ(net::httpGet(old), "arrived");

    const net::Response followed = net::httpRequest(old);
    EXPECT_EQ(followed.body, "arrived");
    EXPECT_TRUE(followed.responseHeaders.startsWith(QStringLiteral("HTTP/1.1 200")))
        << followed.responseHeaders.toStdString();
    EXPECT_TRUE(followed.responseHeaders.contains(QStringLiteral("X-Final: yes\r\n")));
    EXPECT_EQ(followed.redirectTarget, followed.responseHeaders); // no Location in the last answer

    net::RequestOptions stay;
    stay.noRedirect = true;
    for (const auto& routine : {&net::httpRequest, &net::comHttpRequest}) {
        const net::Response stopped = routine(old, stay);
        EXPECT_EQ(stopped.body, "moved");
        EXPECT_EQ(stopped.status, 302);
        EXPECT_EQ(stopped.redirectTarget, QStringLiteral("/new"));
    }
}

TEST(Proxy, RequestGoesThroughTheNamedProxyWithCredentials) {
    LoopbackServer proxy;
    proxy.route("http://shop.vorlik.invalid/a.txt",
                LoopbackServer::response(407, "who?", {"Proxy-Authenticate: Basic realm=\"p\""}));
    net::RequestOptions options;
    options.proxy = QStringLiteral("127.0.0.1:%1").arg(proxy.port());

    net::httpRequest(QStringLiteral("http://shop.vorlik.invalid/a.txt"), options);
    EXPECT_TRUE(proxy.lastRequest().startsWith("GET http://shop.vorlik.invalid/a.txt HTTP/1.1\r\n"));

    options.proxyUser = QStringLiteral("user");
    options.proxyPassword = QStringLiteral("pass");
    net::comHttpRequest(QStringLiteral("http://shop.vorlik.invalid/a.txt"), options);
    EXPECT_TRUE(proxy.lastRequest().contains("\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n"))
        << proxy.lastRequest().constData();
}

TEST(Bounds, ServerThatNeverAnswersCostsAtMostTheBound) {
    LoopbackServer server;
    server.setSilent(true);
    const QString address = server.base() + QStringLiteral("/slow");
    // Only the 1 s bound can end these calls: the low-speed bound would take longer than the test may run.
    net::Limits limits = quickLimits();
    limits.lowSpeedTime = std::chrono::hours(1);
    net::RequestOptions options;
    options.limits = limits;
    options.timeoutSeconds = 1;

    const std::function<QByteArray()> calls[] = {
        [&] { return net::httpGet(address, limits); },
        [&] { return net::httpRequest(address, options).body; },
        [&] { return net::comHttpRequest(address, options).body; },
    };
    for (const auto& call : calls)
        EXPECT_TRUE(call().isEmpty());
}

TEST(Bounds, OversizedBodyFails) {
    const QByteArray big(5000, 'z');
    for (const QByteArray& answer : {LoopbackServer::response(200, big), LoopbackServer::unsizedResponse(200, big)}) {
        LoopbackServer server;
        server.setFallback(answer);
        net::RequestOptions options;
        options.limits.maxBytes = 4096;
        EXPECT_TRUE(net::httpGet(server.base() + QStringLiteral("/big"), options.limits).isEmpty());
        const net::Response response = net::httpRequest(server.base() + QStringLiteral("/big"), options);
        EXPECT_FALSE(response.ok);
        EXPECT_TRUE(response.body.isEmpty());

        options.limits.maxBytes = 5000; // exactly at the cap is fine
        EXPECT_EQ(net::httpGet(server.base() + QStringLiteral("/big"), options.limits), big);
    }
}
