#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Raw POSIX sockets on purpose: a server library would parse and normalise the very bytes that the
// tests want to see. Header-only so that any test executable can use it without a build change.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>
namespace vorlik::testing {

// A tiny HTTP server on 127.0.0.1 (ephemeral port) for tests that must see the exact bytes a client
// sends. It records every request verbatim (header block and the body its Content-Length names)
// and answers with canned raw responses, one connection at a time, closing after each answer.
//
//     LoopbackServer server;
//     server.route("/ruanjian/1.9/fudong_taobao.txt", LoopbackServer::response(200, gbkBytes));
//     net::NetServices services(server.base());
//     ... services.remoteText("/ruanjian/1.9/fudong_taobao.txt") ...
//     EXPECT_TRUE(server.requests().first().startsWith("GET /ruanjian/1.9/fudong_taobao.txt HTTP/1.0\r\n"));
//
// Unrouted targets get a 404. setSilent(true) makes it accept connections and never answer;
// hold(target) reads such requests and never answers them while the others are served.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 port() const { return m_port; }
    QString base() const; // "http://127.0.0.1:<port>"

    // The answer to a request target (as in the request line: path and query, or the absolute
    // address a proxy receives).
    void route(const QByteArray& target, const QByteArray& rawResponse);
    // The answer to targets without a route (default: 404).
    void setFallback(const QByteArray& rawResponse);
    void setSilent(bool silent);
    // Connections a silent server has taken so far.
    int silentConnections() const { return m_silentConnections; }
    void hold(const QByteArray& target);

    // Every request received so far, oldest first.
    QList<QByteArray> requests() const;
    // Blocks until a request for `target` has come (true) or the bound has passed (false), so that a test
    // waits on the request itself.
    bool waitForRequest(const QByteArray& target, std::chrono::milliseconds bound = std::chrono::seconds(30)) const;
    QByteArray lastRequest() const;

    // A complete raw response with Content-Length and "Connection: close". Each extra header is one
    // "Name: value" line.
    static QByteArray response(int status, const QByteArray& body, const QList<QByteArray>& headers = {});
    // Same, but without Content-Length: the body ends when the connection closes.
    static QByteArray unsizedResponse(int status, const QByteArray& body);

    // The request line's target ("/a?b=1") of a raw request.
    static QByteArray targetOf(const QByteArray& request);
    // The header block of a raw request, after the request line and before the empty line.
    static QByteArray headerBlockOf(const QByteArray& request);

private:
    void run();
    // False when the request is held: the connection stays open unanswered.
    bool serve(int client);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::atomic<int> m_silentConnections{0};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_asked; // a request was recorded
    QHash<QByteArray, QByteArray> m_routes;
    QList<QByteArray> m_holds;
    QByteArray m_fallback;
    QList<QByteArray> m_requests;
    std::vector<int> m_heldOpen;
    std::thread m_thread;
};

namespace loopback_detail {

// Waits until `fd` is readable; false on time-out (so the server thread notices a stop request).
inline bool readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

inline QByteArray reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace loopback_detail

inline LoopbackServer::LoopbackServer() : m_fallback(response(404, "not found")) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listener);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

inline LoopbackServer::~LoopbackServer() {
    m_stop = true;
    m_thread.join();
    for (const int fd : m_heldOpen)
        ::close(fd);
    ::close(m_listener);
}

inline QString LoopbackServer::base() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

inline void LoopbackServer::route(const QByteArray& target, const QByteArray& rawResponse) {
    std::lock_guard lock(m_mutex);
    m_routes.insert(target, rawResponse);
}

inline void LoopbackServer::setFallback(const QByteArray& rawResponse) {
    std::lock_guard lock(m_mutex);
    m_fallback = rawResponse;
}

inline void LoopbackServer::setSilent(bool silent) {
    m_silent = silent;
}

inline void LoopbackServer::hold(const QByteArray& target) {
    std::lock_guard lock(m_mutex);
    m_holds.append(target);
}

inline QList<QByteArray> LoopbackServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

inline bool LoopbackServer::waitForRequest(const QByteArray& target, std::chrono::milliseconds bound) const {
    std::unique_lock lock(m_mutex);
    return m_asked.wait_for(lock, bound, [&] {
        return std::any_of(m_requests.begin(), m_requests.end(), [&](const QByteArray& r) { return targetOf(r) == target; });
    });
}

inline QByteArray LoopbackServer::lastRequest() const {
    std::lock_guard lock(m_mutex);
    return m_requests.isEmpty() ? QByteArray() : m_requests.last();
}

inline QByteArray LoopbackServer::response(int status, const QByteArray& body, const QList<QByteArray>& headers) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + loopback_detail::reasonOf(status) + "\r\n";
    for (const QByteArray& header : headers)
        out += header + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

inline QByteArray LoopbackServer::unsizedResponse(int status, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + loopback_detail::reasonOf(status) +
           "\r\nConnection: close\r\n\r\n" + body;
}

inline QByteArray LoopbackServer::targetOf(const QByteArray& request) {
    const QByteArray line = request.left(request.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    return parts.size() >= 2 ? parts.at(1) : QByteArray();
}

inline QByteArray LoopbackServer::headerBlockOf(const QByteArray& request) {
    const qsizetype start = request.indexOf("\r\n") + 2;
    const qsizetype end = request.indexOf("\r\n\r\n");
    return start < 2 || end < start ? QByteArray() : request.mid(start, end - start);
}

inline void LoopbackServer::run() {
    while (!m_stop) {
        if (!loopback_detail::readable(m_listener, 50))
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        if (m_silent) {
            m_heldOpen.push_back(client); // closed by the destructor, after the client gave up
            ++m_silentConnections;
            continue;
        }
        if (serve(client))
            ::close(client);
        else
            m_heldOpen.push_back(client);
    }
}

inline bool LoopbackServer::serve(int client) {
    QByteArray request;
    qsizetype headerEnd = -1;
    qsizetype wanted = -1;
    char buffer[16384];
    while (!m_stop) {
        if (headerEnd >= 0 && request.size() >= wanted)
            break;
        if (!loopback_detail::readable(client, 50))
            continue;
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return true;
        request.append(buffer, qsizetype(got));
        if (headerEnd < 0) {
            headerEnd = request.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                qsizetype length = 0;
                for (const QByteArray& line : headerBlockOf(request).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                }
                wanted = headerEnd + 4 + length;
            }
        }
    }
    if (m_stop)
        return true;
    QByteArray answer;
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        m_asked.notify_all();
        if (m_holds.contains(targetOf(request)))
            return false;
        answer = m_routes.value(targetOf(request), m_fallback);
    }
    for (qsizetype sent = 0; sent < answer.size();) {
        const ssize_t put = ::send(client, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
        if (put <= 0)
            return true;
        sent += put;
    }
    ::shutdown(client, SHUT_WR);
    // Let the client read to the end before the socket goes away under it.
    while (loopback_detail::readable(client, 200) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
    return true;
}

// A blocking client connection to 127.0.0.1:`port`; -1 when it could not be made.
inline int connectLoopback(quint16 port) {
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

} // namespace vorlik::testing
