#include "net/RemoteText.h"
#include "common/LoopbackServer.h"
#include "framework/Gbk.h"
#include "net/NetServices.h"
#include "net/Printing.h"
#include "net/TemplateServer.h"

#include <gtest/gtest.h>


#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

namespace {

// A server that accepts and then answers as slowly as a bad line: nothing at all, the header one
// byte a second, or a whole header and then the body one byte a second.
class SlowServer {
public:
    enum class Pace { Nothing, HeaderTrickle, BodyTrickle };

    explicit SlowServer(Pace pace) : m_pace(pace) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~SlowServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_port); }

private:
    void run() {
        pollfd p{m_listener, POLLIN, 0};
        while (!m_stop && ::poll(&p, 1, 50) <= 0) {
        }
        if (m_stop)
            return;
        const int client = ::accept(m_listener, nullptr, nullptr);
        const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
        if (m_pace == Pace::BodyTrickle)
            ::send(client, header.constData(), size_t(header.size()), MSG_NOSIGNAL);
        for (int sent = 0; !m_stop; ++sent) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (sent % 20 != 0 || m_pace == Pace::Nothing)
                continue;
            const char byte = m_pace == Pace::HeaderTrickle ? header.at(std::min<int>(sent / 20, 10)) : 'x';
            if (::send(client, &byte, 1, MSG_NOSIGNAL) < 0)
                break;
        }
        ::close(client);
    }

    Pace m_pace;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

TEST(RemoteText, NoAnswerOrATrickleFailsOnTheLowSpeedBound) {
    // With the whole-call bound out of reach, only the default low-speed bound can end these.
    net::Limits limits;
    limits.total = std::chrono::hours(1);
    for (const auto pace :
         {SlowServer::Pace::Nothing, SlowServer::Pace::HeaderTrickle, SlowServer::Pace::BodyTrickle}) {
        SCOPED_TRACE(int(pace));
        SlowServer server(pace);
        EXPECT_TRUE(
            net::remoteText(server.base(), net::templatePath(QStringLiteral("haibao_shipin.txt")), limits).isEmpty());
    }
}

TEST(RemoteText, TemplateThatIsNotGbkIsAFailedFetch) {
    LoopbackServer server;
    const QString templ = net::templatePath(QStringLiteral("t.txt"));
    const std::pair<QByteArray, QString> cases[] = {
        {vorlik::gbk::encode(u"<div class=\"海报\">\r\n</div>"), QStringLiteral("<div class=\"海报\">\r\n</div>")},
        {QStringLiteral("<!-- 视频 样式三 -->\r\n<div>").toUtf8(), QString()}, // sent as UTF-8
        {QByteArray("<div>\xff\xfe\x01</div>"), QString()},                    // garbage
        {QByteArray("<div>\xba"), QString()},                                  // cut inside a character
    };
    for (const auto& [body, text] : cases) {
        SCOPED_TRACE(body.toHex().toStdString());
        server.route(templ.toLatin1(), LoopbackServer::response(200, body));
        EXPECT_EQ(net::remoteText(server.base(), templ), text);
    }
    // The server's other texts are read as before.
    server.route(net::paths::kVersionFlag, LoopbackServer::response(200, QByteArray("\xff\xfe")));
    EXPECT_FALSE(net::remoteText(server.base(), QLatin1String(net::paths::kVersionFlag)).isEmpty());
}
