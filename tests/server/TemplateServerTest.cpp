// The built vorlik-template-server, run as a separate process on an ephemeral loopback port.
#include "net/TemplateServer.h"
#include "common/LoopbackServer.h"
#include "framework/Gbk.h"
#include "framework/Text.h"
#include "net/Http.h"
#include "net/Printing.h"
#include "net/RemoteText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace net = vorlik::net;

namespace {

class RunningServer {
public:
    // An empty `root` means the program's default (the bundled content).
    explicit RunningServer(const QString& root = {}, const QStringList& more = {}) {
        QStringList arguments{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QStringLiteral("0")};
        if (!root.isEmpty())
            arguments << QStringLiteral("--root") << root;
        arguments << more;
        m_process.start(QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM), arguments);
        if (!m_process.waitForStarted(30000))
            return;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return;
        // "... on http://127.0.0.1:PORT/"
        const QByteArray line = m_process.readLine().trimmed();
        m_base = QString::fromLatin1(line.mid(line.lastIndexOf(" http://") + 1)).chopped(1);
    }
    ~RunningServer() {
        m_process.terminate();
        m_process.waitForFinished(30000);
    }
    const QString& base() const { return m_base; }
    quint16 port() const { return quint16(m_base.section(u':', -1).toUInt()); }
    QProcess& process() { return m_process; }

    // A request sent byte for byte (clients would tidy up the paths that matter here).
    QByteArray raw(const QByteArray& target) const {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port());
        if (!socket.waitForConnected(30000))
            return {};
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(30000)) // until the server closes the connection
            answer += socket.readAll();
        return answer;
    }

private:
    QProcess m_process;
    QString m_base;
};

void writeFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(name.section(u'/', 0, -2));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A blocking loopback connection; -1 when it could not be made.
int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

TEST(TemplateServer, ServesBundledPagesAndFilesByteForByte) {
    RunningServer server;
    ASSERT_FALSE(server.base().isEmpty()) << server.process().readAllStandardError().toStdString();
    const QString content = QStringLiteral(VORLIK_SERVER_SOURCE_CONTENT);

    struct Case {
        QString path;
        QString file;
    };
    const Case cases[] = {
        {QStringLiteral("/ruanjian/1.9/lunbo_shoujiao/"), QStringLiteral("/ruanjian/1.9/lunbo_shoujiao/index.html")},
        {QStringLiteral("/ruanjian/gengxinneirong.txt"), QStringLiteral("/ruanjian/gengxinneirong.txt")},
        {QStringLiteral("/ruanjian/1.9/gonggao.html"), QStringLiteral("/ruanjian/1.9/gonggao.html")},
    };
    for (const Case& c : cases) {
        QFile file(content + c.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file.toStdString();
        const QByteArray expected = file.readAll();
        const net::Response response = net::httpRequest(server.base() + c.path);
        EXPECT_EQ(response.status, 200) << c.path.toStdString();
        EXPECT_TRUE(response.body == expected) << c.path.toStdString();
        EXPECT_TRUE(response.responseHeaders.contains(QStringLiteral("charset=gbk"))) << c.path.toStdString();
    }
    // What the assistant reads out of the bundled texts: the carousel address, and the advert's
    // markers, which are the first "~" and "@" pairs of the whole page.
    const QString carousel = net::remoteText(server.base(), QLatin1String(net::paths::kCarouselPage));
    EXPECT_TRUE(vorlik::text::between(carousel, QStringLiteral("~"), QStringLiteral("~")).startsWith(u"http"));
    EXPECT_TRUE(vorlik::text::between(carousel, QStringLiteral("@"), QStringLiteral("@")).startsWith(u"http"));
    const QString carouselAddress =
        vorlik::text::between(net::remoteText(server.base(), QLatin1String(net::paths::kCarouselAddress)),
                              QStringLiteral("【"), QStringLiteral("】"));
    EXPECT_TRUE(carouselAddress.endsWith(QLatin1String(net::paths::kCarouselPage))) << carouselAddress.toStdString();

    // A folder named without its final "/" is sent there, so that relative addresses in it work.
    const QByteArray folder = server.raw("/ruanjian/1.9/lunbo_shoujiao");
    EXPECT_TRUE(folder.startsWith("HTTP/1.1 301")) << folder.constData();
    EXPECT_TRUE(folder.contains("Location: /ruanjian/1.9/lunbo_shoujiao/\r\n"));
}

TEST(TemplateServer, NothingOutsideTheRootIsServed) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = temp.filePath(QStringLiteral("root"));
    writeFile(temp.filePath(QStringLiteral("secret.txt")), "SECRET");
    const QByteArray gbkText = vorlik::gbk::encode(u"模板【内容】\r\n第二行");
    writeFile(root + QStringLiteral("/ruanjian/inside.txt"), gbkText);
    writeFile(root + QStringLiteral("/data/count_1.txt"), "SECRET");
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/escape.txt")));
    ASSERT_TRUE(QFile::link(temp.path(), root + QStringLiteral("/up")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/ruanjian/inside.txt"), root + QStringLiteral("/alias.txt")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/data"), root + QStringLiteral("/into-data")));

    RunningServer server(root);
    ASSERT_FALSE(server.base().isEmpty()) << server.process().readAllStandardError().toStdString();

    const QByteArray refused[] = {
        "/../secret.txt",
        "/ruanjian/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/ruanjian/..%2f..%2fsecret.txt",
        "/ruanjian%5c..%5c..%5csecret.txt",
        "/escape.txt",
        "/up/secret.txt",
        "/data/count_1.txt",
        "//data/count_1.txt",
        "/%2fdata/count_1.txt",
        "/%2Fdata%2Fcount_1.txt",
        "/./data/count_1.txt",
        "///data//count_1.txt",
        "/ruanjian/%2e%2e/data/count_1.txt",
        "/data",
        "//data/",
        "/into-data/count_1.txt",
    };
    for (const QByteArray& target : refused) {
        const QByteArray answer = server.raw(target);
        EXPECT_FALSE(answer.isEmpty()) << target.constData();
        EXPECT_FALSE(answer.startsWith("HTTP/1.1 2")) << target.constData();
        EXPECT_FALSE(answer.contains("SECRET")) << target.constData();
    }
    // Inside the root, links and GBK texts are served as stored.
    for (const QByteArray& target :
         {QByteArray("/ruanjian/inside.txt"), QByteArray("/alias.txt"), QByteArray("//ruanjian//inside.txt")}) {
        const QByteArray answer = server.raw(target);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << target.constData();
        EXPECT_TRUE(answer.endsWith(QByteArray("\r\n\r\n" + gbkText))) << target.constData();
    }
}

TEST(TemplateServer, VisitCounterCountsAndKeepsItsCountUnderTheRoot) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    RunningServer server(root.path());
    ASSERT_FALSE(server.base().isEmpty());
    const QString address = server.base() + QStringLiteral("/count2/count.asp?id=1024&sx=1&ys=5");
    for (int expected = 1; expected <= 3; ++expected) {
        EXPECT_EQ(net::httpGet(address), vorlik::gbk::encode(QStringLiteral("累计访问：%1&#10;").arg(expected)));
    }
    QFile stored(root.filePath(QStringLiteral("data/count_1024.txt")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll().trimmed(), "3");
    // An id that is not a plain word would become a file name.
    EXPECT_TRUE(server.raw("/count2/count.asp?id=..%2f..%2fx&sx=1&ys=5").startsWith("HTTP/1.1 400"));
}

TEST(TemplateServer, StoredCountsThatAreNotNumbersAreLeftAloneAndTheLargestStays) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString data = root.filePath(QStringLiteral("data/"));
    struct Case {
        const char* id;
        QByteArray stored;
        QByteArray answer; // start of the status line
        QByteArray after;  // the file's bytes afterwards
    };
    const Case cases[] = {
        {"big", "9223372036854775806\n", "HTTP/1.1 200", "9223372036854775807\n"},
        {"top", "9223372036854775807\n", "HTTP/1.1 200", "9223372036854775807\n"}, // stays at the largest
        {"over", "9223372036854775808\n", "HTTP/1.1 500", "9223372036854775808\n"},
        {"text", "twelve\n", "HTTP/1.1 500", "twelve\n"},
        {"minus", "-5\n", "HTTP/1.1 500", "-5\n"},
        {"mixed", "12abc", "HTTP/1.1 500", "12abc"},
        {"blank", "  \n", "HTTP/1.1 200", "1\n"},
    };
    for (const Case& c : cases)
        writeFile(data + QStringLiteral("count_%1.txt").arg(QLatin1String(c.id)), c.stored);
    RunningServer server(root.path());
    ASSERT_FALSE(server.base().isEmpty());
    for (const Case& c : cases) {
        const QByteArray answer = server.raw("/count2/count.asp?id=" + QByteArray(c.id));
        EXPECT_TRUE(answer.startsWith(c.answer)) << c.id << ": " << answer.constData();
        EXPECT_EQ(readFile(data + QStringLiteral("count_%1.txt").arg(QLatin1String(c.id))), c.after) << c.id;
    }
    EXPECT_TRUE(server.raw("/count2/count.asp?id=top").contains(vorlik::gbk::encode(u"累计访问：9223372036854775807")));
}

TEST(TemplateServer, NewCounterAccountsStopAtTheCap) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.filePath(QStringLiteral("data/count_old.txt")), "41\n");
    RunningServer server(root.path(), {QStringLiteral("--max-counters"), QStringLiteral("3")});
    ASSERT_FALSE(server.base().isEmpty());
    EXPECT_TRUE(server.raw("/count2/count.asp?id=a").startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(server.raw("/count2/count.asp?id=b").startsWith("HTTP/1.1 200"));
    for (const QByteArray id : {"c", "d", "e"})
        EXPECT_TRUE(server.raw("/count2/count.asp?id=" + id).startsWith("HTTP/1.1 503")) << id.constData();
    // Accounts that exist go on counting.
    EXPECT_TRUE(server.raw("/count2/count.asp?id=old").contains("42"));
    EXPECT_TRUE(server.raw("/count2/count.asp?id=a").contains("2"));
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("data"))).entryList(QDir::Files).size(), 3);
}

TEST(TemplateServer, UnwritableCounterFolderIsSaidAtStartAndPagesAreStillServed) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.filePath(QStringLiteral("page.txt")), "PAGE");
    // A file where the data folder belongs: no count can be stored, whoever runs the server.
    writeFile(root.filePath(QStringLiteral("data")), "");
    RunningServer server(root.path());
    ASSERT_FALSE(server.base().isEmpty());
    EXPECT_TRUE(server.raw("/page.txt").endsWith("PAGE"));
    EXPECT_TRUE(server.raw("/count2/count.asp?id=1024").startsWith("HTTP/1.1 500"));
    server.process().terminate();
    server.process().waitForFinished(30000);
    EXPECT_TRUE(server.process().readAllStandardError().contains("visit counts cannot be stored"));
}

TEST(TemplateServer, AnswersWhileManySlowClientsHangOn) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.filePath(QStringLiteral("page.txt")), "PAGE");
    RunningServer server(root.path());
    ASSERT_FALSE(server.base().isEmpty());

    // Each slow client sends an unfinished header block, then one more header byte now and then:
    // never enough to be answered, never idle long enough to be dropped.
    std::vector<int> slow;
    for (int i = 0; i < 50; ++i) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_GT(::send(fd, "GET /page.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", 50, MSG_NOSIGNAL), 0);
        slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) { // for as long as the real request waits
            for (int fd : slow)
                ::send(fd, "a", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // A real request meanwhile, answered while the slow clients hang on.
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    const char request[] = "GET /page.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    QByteArray answer;
    pollfd watch{fd, POLLIN, 0};
    for (int waited = 0; waited < 30 && !answer.endsWith("PAGE"); ++waited) {
        if (::poll(&watch, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, got);
    }
    ::close(fd);
    done = true;
    trickle.join();
    for (int s : slow)
        ::close(s);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
    EXPECT_TRUE(answer.endsWith("PAGE"));
}

TEST(TemplateServer, SecondServerOnAHeldPortExitsWithOne) {
    RunningServer first;
    ASSERT_FALSE(first.base().isEmpty());
    QProcess second;
    second.start(QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM),
                 {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                  QString::number(first.port())});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("cannot listen on"));
}

TEST(TemplateServer, TakenPortIsAClearErrorAndStopsCleanlyOnTerminate) {
    vorlik::testing::LoopbackServer holder;
    QProcess process;
    process.start(QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM),
                  {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                   QString::number(holder.port())});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains(
        QByteArray("cannot listen on 127.0.0.1:" + QByteArray::number(holder.port()))));

    RunningServer running;
    ASSERT_FALSE(running.base().isEmpty());
    running.process().terminate();
    ASSERT_TRUE(running.process().waitForFinished(30000));
    EXPECT_EQ(running.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.process().exitCode(), 0);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
