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
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <chrono>
#include <thread>
#include <vector>

namespace net = vorlik::net;

namespace {

class RunningServer {
public:
    // An empty `root` means the program's default (the bundled content).
    // `fileLimit`, where given, bounds the files the server may open (soft and hard limit alike).
    explicit RunningServer(const QString& root = {}, const QStringList& more = {}, rlim_t fileLimit = 0) {
        if (fileLimit > 0) {
            m_process.setChildProcessModifier([fileLimit] {
                const rlimit files{fileLimit, fileLimit};
                ::setrlimit(RLIMIT_NOFILE, &files);
            });
        }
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

int connectTo(quint16 port) {
    return vorlik::testing::connectLoopback(port);
}

// A server of a root that holds one file, page.txt ("PAGE").
struct PageRoot {
    PageRoot() { writeFile(folder.filePath(QStringLiteral("page.txt")), "PAGE"); }
    QTemporaryDir folder;
};
class PageServer : private PageRoot, public RunningServer {
public:
    explicit PageServer(const QStringList& more = {}, rlim_t fileLimit = 0)
        : RunningServer(folder.path(), more, fileLimit) {}
};

// Reads until the server closes the connection (or `rounds` seconds without a byte); false when it
// was not closed.
bool readToClose(int fd, QByteArray* answer, int rounds = 30) {
    pollfd watch{fd, POLLIN, 0};
    for (int waited = 0; waited < rounds;) {
        if (::poll(&watch, 1, 1000) <= 0) {
            ++waited;
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return got == 0 || errno == ECONNRESET;
        answer->append(buffer, got);
    }
    return false;
}

// The server's resident memory in kB, from /proc.
qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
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
        {"nine", "9\n", "HTTP/1.1 200", "10\n"},  // a digit more: the file is replaced whole
        {"bare", "41", "HTTP/1.1 200", "42\n"},  // written by hand, without its line end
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
    // A count damaged while the server runs (its file is open by now) is found all the same.
    writeFile(data + QStringLiteral("count_big.txt"), "1O\n");
    EXPECT_TRUE(server.raw("/count2/count.asp?id=big").startsWith("HTTP/1.1 500"));
    EXPECT_EQ(readFile(data + QStringLiteral("count_big.txt")), "1O\n");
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
    PageServer server;
    ASSERT_FALSE(server.base().isEmpty());

    // Each slow client sends an unfinished header block, then one more header byte now and then:
    // never enough to be answered, never idle long enough to be dropped by a time-out per read. More of
    // them than there are workers.
    std::vector<int> slow;
    for (int i = 0; i < 300; ++i) {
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
    readToClose(fd, &answer);
    ::close(fd);
    done = true;
    trickle.join();
    for (int s : slow)
        ::close(s);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
    EXPECT_TRUE(answer.endsWith("PAGE"));
}

TEST(TemplateServer, WhenWaitingClientsWouldUseUpItsFilesTheLongestWaitingIsClosed) {
    // 300 files, and slow clients that would hold them far longer than the test waits.
    PageServer server({QStringLiteral("--head-timeout"), QStringLiteral("600")}, 300);
    ASSERT_FALSE(server.base().isEmpty()) << server.process().readAllStandardError().toStdString();
    std::vector<int> slow;
    for (int i = 0; i < 400; ++i) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        ::send(fd, "GET /page.txt HTTP/1.1\r\nX-Slow: ", 32, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    // Still taken and answered.
    EXPECT_TRUE(server.raw("/page.txt").endsWith("PAGE"));
    // The first slow client was closed to make room (answered nothing).
    QByteArray first;
    EXPECT_TRUE(readToClose(slow.front(), &first));
    EXPECT_TRUE(first.isEmpty()) << first.constData();
    for (int fd : slow)
        ::close(fd);
}

TEST(TemplateServer, HeadsBeyondTheLimitsAreRefusedAndTheMemoryComesBack) {
    PageServer server;
    ASSERT_FALSE(server.base().isEmpty());

    const auto lines = [](int count, int width) {
        QByteArray block;
        for (int i = 0; i < count; ++i)
            block += "X-Line-" + QByteArray::number(i) + ": " + QByteArray(width, 'v') + "\r\n";
        return block;
    };
    struct Case {
        const char* what;
        QByteArray head;
        QByteArray status;
    };
    const Case cases[] = {
        {"100 header lines", "GET /page.txt HTTP/1.1\r\n" + lines(99, 10) + "Connection: close\r\n\r\n", "HTTP/1.1 200"},
        {"101 header lines", "GET /page.txt HTTP/1.1\r\n" + lines(100, 10) + "Connection: close\r\n\r\n", "HTTP/1.1 431"},
        {"10,000 header lines", "GET /page.txt HTTP/1.1\r\n" + lines(10000, 10) + "\r\n", "HTTP/1.1 431"},
        {"a 40 KB head", "GET /page.txt HTTP/1.1\r\n" + lines(8, 5000) + "\r\n", "HTTP/1.1 431"},
        {"no end of head", "GET /page.txt HTTP/1.1\r\n" + lines(200, 10), "HTTP/1.1 431"},
        {"a body", "POST /page.txt HTTP/1.1\r\nContent-Length: 4\r\n\r\nBODY", "HTTP/1.1 413"},
        {"a chunked body", "POST /page.txt HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nBODY\r\n0\r\n\r\n",
         "HTTP/1.1 413"},
    };
    for (const Case& c : cases) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, c.head.constData(), size_t(c.head.size()), MSG_NOSIGNAL), c.head.size()) << c.what;
        QByteArray answer;
        EXPECT_TRUE(readToClose(fd, &answer)) << c.what; // closed, also after a refusal
        ::close(fd);
        EXPECT_TRUE(answer.startsWith(c.status)) << c.what << ": " << answer.left(200).constData();
    }

    // A flood: heads of 50,000 lines each, 20 of them at once. Each is cut at the limit, and the memory
    // stays where it was.
    const qint64 before = residentKb(server.process().processId());
    ASSERT_GT(before, 0);
    const QByteArray flood = "GET /page.txt HTTP/1.1\r\n" + lines(50000, 10) + "\r\n";
    std::vector<std::thread> senders;
    for (int i = 0; i < 20; ++i) {
        senders.emplace_back([&] {
            const int fd = connectTo(server.port());
            if (fd < 0)
                return;
            for (qsizetype at = 0; at < flood.size();) { // until all is sent or the server has closed
                const ssize_t sent = ::send(fd, flood.constData() + at, size_t(std::min<qsizetype>(flood.size() - at, 65536)),
                                            MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                at += sent;
            }
            QByteArray answer;
            readToClose(fd, &answer);
            ::close(fd);
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    const qint64 after = residentKb(server.process().processId());
    EXPECT_LT(after - before, 16 * 1024) << before << " kB before, " << after << " kB after";
    EXPECT_TRUE(server.raw("/page.txt").endsWith("PAGE"));
}

TEST(TemplateServer, AHeadSentALineAtATimeIsCutAtItsDeadline) {
    PageServer server({QStringLiteral("--head-timeout"), QStringLiteral("0.5")});
    ASSERT_FALSE(server.base().isEmpty());

    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    ::send(fd, "GET /page.txt HTTP/1.1\r\n", 24, MSG_NOSIGNAL);
    // A header line now and then, each well within any time-out per read, until the server closes.
    QByteArray answer;
    bool closed = false;
    pollfd watch{fd, POLLIN, 0};
    for (int line = 0; line < 300 && !closed; ++line) {
        if (::send(fd, "X-Slow: a\r\n", 11, MSG_NOSIGNAL) < 0) {
            closed = true;
            break;
        }
        if (::poll(&watch, 1, 100) > 0)
            closed = readToClose(fd, &answer);
    }
    ::close(fd);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 408")) << answer.constData();
    // A client that sends its head at once is served as before.
    EXPECT_TRUE(server.raw("/page.txt").endsWith("PAGE"));
}

TEST(TemplateServer, KeptAliveAnswersLeaveWhole) {
    PageServer server;
    ASSERT_FALSE(server.base().isEmpty());

    // Twenty requests one after the other on one connection. Each answer is written at once, head and
    // body together: a body written after its head would wait for the client's delayed
    // acknowledgement of the head.
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    const char request[] = "GET /page.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    pollfd watch{fd, POLLIN, 0};
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(::send(fd, request, sizeof request - 1, MSG_NOSIGNAL), ssize_t(sizeof request - 1));
        ASSERT_GT(::poll(&watch, 1, 30000), 0) << "request " << i;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0); // one read
        ASSERT_GT(got, 0) << "request " << i;
        const QByteArray answer(buffer, got);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << "request " << i;
        EXPECT_TRUE(answer.endsWith("\r\n\r\nPAGE")) << "request " << i << ": " << answer.constData();
        EXPECT_FALSE(answer.contains("Connection: close")) << "request " << i;
    }
    ::close(fd);
}

namespace {

// One visit on a connection of its own; the total counted, or -1 when there was no answer with one.
qint64 visit(quint16 port, const QByteArray& id) {
    const int fd = connectTo(port);
    if (fd < 0)
        return -1;
    const QByteArray request = "GET /count2/count.asp?id=" + id + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    QByteArray answer;
    const bool sent = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    const bool closed = sent && readToClose(fd, &answer);
    ::close(fd);
    const qsizetype end = answer.lastIndexOf("&#10;");
    if (!closed || !answer.startsWith("HTTP/1.1 200") || end < 0)
        return -1;
    qsizetype start = end;
    while (start > 0 && answer[start - 1] >= '0' && answer[start - 1] <= '9')
        --start;
    return answer.mid(start, end - start).toLongLong();
}

} // namespace

TEST(TemplateServer, ConcurrentVisitsAreEachCountedOnceAndNoneAnsweredIsLostOnAKill) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString stored = root.filePath(QStringLiteral("data/count_crash.txt"));
    constexpr int kClients = 8;

    {
        // Visits at once: every total from 1 to 400 is given exactly once.
        RunningServer server(root.path());
        ASSERT_FALSE(server.base().isEmpty());
        std::vector<std::vector<qint64>> totals(kClients);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; i < 50; ++i)
                    totals[size_t(c)].push_back(visit(server.port(), "crash"));
            });
        }
        for (std::thread& client : clients)
            client.join();
        std::vector<qint64> all;
        for (const auto& some : totals)
            all.insert(all.end(), some.begin(), some.end());
        std::sort(all.begin(), all.end());
        std::vector<qint64> expected(400);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(all, expected);
        EXPECT_EQ(readFile(stored).trimmed(), "400");
    }

    // Killed while visits are being stored: every total answered is stored.
    for (int round = 0; round < 3; ++round) {
        RunningServer server(root.path());
        ASSERT_FALSE(server.base().isEmpty());
        const qint64 start = readFile(stored).trimmed().toLongLong();
        std::atomic<int> answered{0};
        std::atomic<qint64> highest{0};
        std::atomic<bool> failed{false};
        std::mutex progressMutex;
        std::condition_variable progress; // a visit was answered, or a client gave up
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&] {
                for (int i = 0; i < 5000 && !failed; ++i) { // until the server is gone
                    const qint64 total = visit(server.port(), "crash");
                    if (total < 0) {
                        const std::lock_guard lock(progressMutex);
                        failed = true;
                        progress.notify_all();
                        break;
                    }
                    for (qint64 seen = highest; total > seen && !highest.compare_exchange_weak(seen, total);) {
                    }
                    const std::lock_guard lock(progressMutex);
                    ++answered;
                    progress.notify_all();
                }
            });
        }
        {
            std::unique_lock lock(progressMutex); // visits under way
            progress.wait(lock, [&] { return answered >= 200 || failed; });
        }
        server.process().kill();
        server.process().waitForFinished(30000);
        for (std::thread& client : clients)
            client.join();
        const qint64 after = readFile(stored).trimmed().toLongLong();
        EXPECT_GE(answered.load(), 200) << "round " << round;
        EXPECT_GE(after, highest.load()) << "round " << round;
        EXPECT_GE(after - start, answered.load()) << "round " << round;
    }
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
