// The visit counter of the template server beside a static file of the same size from the same server,
// requests per second under the same loopback load, round by round in one run (the two interleaved),
// medians of the rounds:
//
//   build/test/bench/bench_counter [--rounds 7] [--clients 16] [--requests 20000] [--keep-alive]
//                                  [--server PROGRAM]
//
// Each client sends one request at a time, on a new connection for each (as a browser showing the shop
// page would), or on one kept-alive connection with --keep-alive. The counter's data folder is in a
// temporary folder on the same disk as the system's temporary files. --server runs another build of the
// template server (an earlier one, to compare) in place of the one built beside this program.
#include "common/LoopbackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <netinet/tcp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int connectTo(quint16 port) {
    const int fd = vorlik::testing::connectLoopback(port);
    int yes = 1;
    if (fd >= 0)
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

// Reads one answer; false unless it is a 200 with its whole body.
bool readAnswer(int fd, std::string& buffer) {
    buffer.clear();
    char chunk[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        if (headEnd != std::string::npos && buffer.size() >= headEnd + length)
            return buffer.compare(0, 12, "HTTP/1.1 200") == 0;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, std::size_t(got));
        if (headEnd == std::string::npos) {
            const std::size_t end = buffer.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            headEnd = end + 4;
            const std::size_t field = buffer.find("Content-Length: ");
            if (field == std::string::npos || field > end)
                return false;
            length = std::stoul(buffer.substr(field + 16));
        }
    }
}

// Requests per second for `total` requests of `target` from `clients` clients at once; 0 when any failed.
double load(quint16 port, const std::string& target, int clients, int total, bool keepAlive) {
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
    std::atomic<int> left{total};
    std::atomic<bool> failed{false};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            std::string buffer;
            int fd = -1;
            while (!failed && left.fetch_sub(1) > 0) {
                if (fd < 0)
                    fd = connectTo(port);
                if (fd < 0 || ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()) ||
                    !readAnswer(fd, buffer)) {
                    failed = true;
                    break;
                }
                if (!keepAlive || buffer.find("Connection: close") != std::string::npos) {
                    ::close(fd);
                    fd = -1;
                }
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return failed ? 0 : total / seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int intOption(const QStringList& arguments, const QString& name, int fallback) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int rounds = std::max(1, intOption(arguments, QStringLiteral("--rounds"), 7));
    const int clients = std::max(1, intOption(arguments, QStringLiteral("--clients"), 16));
    const int requests = std::max(1, intOption(arguments, QStringLiteral("--requests"), 20000));
    const bool keepAlive = arguments.contains(QStringLiteral("--keep-alive"));
    const qsizetype programAt = arguments.indexOf(QStringLiteral("--server"));
    const QString program = programAt >= 0 && programAt + 1 < arguments.size()
                                ? arguments.at(programAt + 1)
                                : QStringLiteral(VORLIK_TEMPLATE_SERVER_PROGRAM);

    QTemporaryDir root;
    // A static file as long as the counter's answer (GBK "累计访问：NNNNNN&#10;").
    QFile page(root.filePath(QStringLiteral("page.txt")));
    if (!root.isValid() || !page.open(QIODevice::WriteOnly) || page.write(QByteArray(21, 'x')) != 21)
        return 1;
    page.close();

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(program,
                 {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                  QStringLiteral("--root"), root.path()});
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "bench_counter: the template server did not start\n");
        return 1;
    }
    const QByteArray line = server.readLine().trimmed();
    const quint16 port = quint16(line.mid(line.lastIndexOf(':') + 1).chopped(1).toUInt());

    std::printf("%d clients, %d requests per measure, %s\n", clients, requests,
                keepAlive ? "one kept-alive connection per client" : "a new connection per request");
    std::printf("%-6s %14s %14s %7s\n", "round", "static req/s", "counter req/s", "ratio");
    std::vector<double> statics, counters, ratios;
    for (int round = 0; round <= rounds; ++round) { // round 0 warms up and is not counted
        const double still = load(port, "/page.txt", clients, requests, keepAlive);
        const double counted = load(port, "/count2/count.asp?id=bench", clients, requests, keepAlive);
        if (still <= 0 || counted <= 0) {
            std::fprintf(stderr, "bench_counter: requests failed\n");
            return 1;
        }
        if (round == 0)
            continue;
        statics.push_back(still);
        counters.push_back(counted);
        ratios.push_back(counted / still);
        std::printf("%-6d %14.0f %14.0f %6.2fx\n", round, still, counted, counted / still);
    }
    std::printf("%-6s %14.0f %14.0f %6.2fx\n", "median", median(statics), median(counters), median(ratios));
    server.terminate();
    server.waitForFinished(10000);
    return 0;
}
