#include "net/RemoteText.h"
#include "common/LoopbackServer.h"
#include "framework/Gbk.h"
#include "net/NetServices.h"
#include "net/Printing.h"
#include "net/TemplateServer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using vorlik::testing::LoopbackServer;
namespace net = vorlik::net;

TEST(RemoteText, EachPathGoesThroughTheRoutineOfThePathTable) {
    struct Case {
        const char* path;
        QByteArray requestLineEnd;
    };
    const Case cases[] = {
        {net::paths::kVersionFlag, " HTTP/1.0\r\n"},      {net::paths::kAdvertSwitch, " HTTP/1.1\r\n"},
        {net::paths::kCarouselAddress, " HTTP/1.1\r\n"},  {net::paths::kCarouselPage, " HTTP/1.1\r\n"},
        {net::paths::kAnnouncementPage, " HTTP/1.0\r\n"}, {"/ruanjian/1.9/fudong_taobao.txt", " HTTP/1.0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LoopbackServer server;
        server.route(c.path, LoopbackServer::response(200, "text"));
        EXPECT_EQ(net::remoteText(server.base(), QLatin1String(c.path)), QStringLiteral("text"));
        const QByteArray request = server.lastRequest();
        EXPECT_EQ(request.left(request.indexOf("\r\n") + 2), "GET " + QByteArray(c.path) + c.requestLineEnd);
    }
}

TEST(RemoteText, DecodesGbkUpToTheFirstZeroByte) {
    LoopbackServer server;
    const QByteArray body = vorlik::gbk::encode(u"【http://127.0.0.1/轮播/】") + QByteArray("\0tail", 5);
    server.route("/ruanjian/shoujiao_url.txt", LoopbackServer::response(200, body));
    EXPECT_EQ(net::remoteText(server.base(), QStringLiteral("/ruanjian/shoujiao_url.txt")),
              QStringLiteral("【http://127.0.0.1/轮播/】"));
}

TEST(RemoteText, ErrorStatusAndFailuresAreEmpty) {
    LoopbackServer server;
    server.route("/ruanjian/rightdown.txt", LoopbackServer::response(500, "server error page"));
    // Unrouted paths answer 404 with a body, which must not pass for content (an update flag!).
    EXPECT_TRUE(net::remoteText(server.base(), QLatin1String(net::paths::kVersionFlag)).isEmpty());
    EXPECT_TRUE(net::remoteText(server.base(), QLatin1String(net::paths::kAdvertSwitch)).isEmpty());
    EXPECT_EQ(server.requests().size(), 2);

    // Nothing listens on a port that a closed server held.
    QString deadBase;
    {
        LoopbackServer gone;
        deadBase = gone.base();
    }
    EXPECT_TRUE(net::remoteText(deadBase, QLatin1String(net::paths::kVersionFlag)).isEmpty());
}

TEST(NetServices, UsesTheGivenBaseAddressForTextsAndFullAddressesForPages) {
    LoopbackServer server;
    server.route("/ruanjian/1.9/xiaochu_jianxi.txt", LoopbackServer::response(200, vorlik::gbk::encode(u"模板")));
    server.route("/pic.jpg", LoopbackServer::response(200, "JPEG"));
    net::NetServices services(server.base());

    EXPECT_EQ(services.remoteText(net::templatePath(QStringLiteral("xiaochu_jianxi.txt"))), QStringLiteral("模板"));
    EXPECT_EQ(services.httpGet(server.base() + QStringLiteral("/pic.jpg")), "JPEG");
    EXPECT_TRUE(server.lastRequest().contains(" HTTP/1.0\r\n"));
    EXPECT_EQ(services.comHttpGet(server.base() + QStringLiteral("/pic.jpg")), "JPEG");
    EXPECT_TRUE(server.lastRequest().contains(" HTTP/1.1\r\n"));

    EXPECT_EQ(net::NetServices().templateServer(), net::NetServices::defaultTemplateServer());
}

TEST(NetServices, CallsFromSeveralThreadsAtOnce) {
    LoopbackServer server;
    server.setFallback(LoopbackServer::response(200, vorlik::gbk::encode(u"并发")));
    net::NetServices services(server.base());
    std::vector<QString> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = services.remoteText(QStringLiteral("/t%1.txt").arg(i)); });
    for (std::thread& thread : threads)
        thread.join();
    for (const QString& result : results)
        EXPECT_EQ(result, QStringLiteral("并发"));
    EXPECT_EQ(server.requests().size(), 8);
}
