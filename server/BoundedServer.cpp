#include "server/BoundedServer.h"
#include "server/Workers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorlik::server {

using Clock = std::chrono::steady_clock;

namespace {

// Answers up to this size go out in one write with their head.
constexpr std::size_t kOneWrite = 64 * 1024;
// After an error answer, what the client still sends is read and dropped for this long (or up to this
// much), so that closing does not reset the connection before the client has read the answer.
constexpr auto kDrainTime = std::chrono::seconds(1);
constexpr std::size_t kDrainBytes = 1024 * 1024;

constexpr std::string_view kTooLarge = "HTTP/1.1 431 Request Header Fields Too Large\r\n"
                                       "Content-Type: text/plain\r\nContent-Length: 31\r\nConnection: close\r\n\r\n"
                                       "request header fields too large";
constexpr std::string_view kTimedOut = "HTTP/1.1 408 Request Timeout\r\n"
                                       "Content-Type: text/plain\r\nContent-Length: 15\r\nConnection: close\r\n\r\n"
                                       "request timeout";
constexpr std::string_view kNoBody = "HTTP/1.1 413 Payload Too Large\r\n"
                                     "Content-Type: text/plain\r\nContent-Length: 25\r\nConnection: close\r\n\r\n"
                                     "request body not accepted";

// Whether `fd` becomes ready for `events` within `timeout`.
bool waitFor(int fd, short events, std::chrono::milliseconds timeout) {
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
        pollfd watch{fd, events, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        const int ready = ::poll(&watch, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready > 0)
            return (watch.revents & (events | POLLHUP | POLLERR)) != 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, const char* data, std::size_t size, std::chrono::milliseconds timeout) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            size -= std::size_t(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, timeout))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                         : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ip.clear();
    port = 0;
    if (got != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    }
    return true;
}

// Whether a complete head says that a body follows it.
bool announcesBody(std::string_view head) {
    std::size_t at = head.find('\n') + 1; // past the request line
    while (at < head.size()) {
        const std::size_t end = head.find('\n', at);
        const std::string_view line = head.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? head.size() : end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        if (sameName(name, "transfer-encoding"))
            return true;
        if (sameName(name, "content-length") && value.find_first_not_of('0') != std::string_view::npos)
            return true;
    }
    return false;
}

// The library's accept loop hands each connection over at once; the watcher takes it from there.
class AtOnce : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override {}
};

} // namespace

struct BoundedServer::Connection {
    explicit Connection(int socket) : fd(socket) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { ::close(fd); }

    const int fd;
    std::string in;            // received, not yet read by the library
    std::size_t scanned = 0;   // bytes of `in` looked through for the end of the head
    std::size_t lineStart = 0; // where the line being looked through starts
    std::size_t lines = 0;     // complete lines among them
    std::size_t served = 0;    // requests answered on this connection
    Clock::time_point started; // of the current wait for a head
    Clock::time_point due;     // when the current wait ends
    bool draining = false;     // answered with an error; dropping what the client still sends
    std::size_t drained = 0;

    void nextRequest(std::size_t consumed) {
        in.erase(0, consumed);
        scanned = lineStart = lines = 0;
    }
};

namespace {

// What the library reads and writes of a connection: first the head read by the watcher (and anything
// after it), then the socket. Writes are gathered so that a small answer leaves in one piece.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(BoundedServer::Connection& connection, const Limits& limits)
        : m_connection(connection), m_limits(limits) {}

    bool is_readable() const override {
        return m_taken < m_connection.in.size() || waitFor(m_connection.fd, POLLIN, m_limits.read);
    }
    bool is_writable() const override { return waitFor(m_connection.fd, POLLOUT, m_limits.write); }

    ssize_t read(char* data, size_t size) override {
        if (m_taken < m_connection.in.size()) {
            const std::size_t count = std::min(size, m_connection.in.size() - m_taken);
            std::memcpy(data, m_connection.in.data() + m_taken, count);
            m_taken += count;
            return ssize_t(count);
        }
        // The client may wait for what was written so far (an interim answer) before it sends more.
        if (!flush())
            return -1;
        for (;;) {
            if (!waitFor(m_connection.fd, POLLIN, m_limits.read))
                return -1;
            const ssize_t got = ::recv(m_connection.fd, data, size, MSG_DONTWAIT);
            if (got >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                return got;
        }
    }

    ssize_t write(const char* data, size_t size) override {
        if (m_out.size() + size > kOneWrite) {
            if (!flush())
                return -1;
            if (size > kOneWrite)
                return sendAll(m_connection.fd, data, size, m_limits.write) ? ssize_t(size) : -1;
        }
        m_out.append(data, size);
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(m_connection.fd, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(m_connection.fd, false, ip, port);
    }
    socket_t socket() const override { return m_connection.fd; }

    bool flush() {
        const bool sent = sendAll(m_connection.fd, m_out.data(), m_out.size(), m_limits.write);
        m_out.clear();
        return sent;
    }
    std::size_t taken() const { return m_taken; }

private:
    BoundedServer::Connection& m_connection;
    const Limits& m_limits;
    std::size_t m_taken = 0;
    std::string m_out;
};

} // namespace

// One thread that watches every connection waiting for a request head, and the workers that answer the
// heads it has gathered.
class BoundedServer::Watcher {
public:
    Watcher(BoundedServer& server, const Limits& limits)
        : m_server(server), m_limits(limits), m_workers(limits.workers), m_epoll(::epoll_create1(EPOLL_CLOEXEC)),
          m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_wake;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
        m_thread = std::thread([this] { run(); });
    }
    ~Watcher() {
        stop();
        ::close(m_epoll);
        ::close(m_wake);
    }

    // From any thread: the connection waits for its next head (or is closed, once stopping).
    void add(std::shared_ptr<Connection> connection) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_arriving.push_back(std::move(connection));
        }
        wake();
    }

    void stop() {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_stopping = true;
        }
        wake();
        m_thread.join();
        // Requests at work are answered; their connections then close, as `add` takes no more.
        m_workers.shutdown();
    }

private:
    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }

    void run() {
        std::vector<epoll_event> events(256);
        for (;;) {
            int timeout = -1;
            if (!m_due.empty()) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(m_due.begin()->first - Clock::now()).count();
                timeout = int(std::clamp<decltype(left)>(left, 0, 60000));
            }
            const int ready = ::epoll_wait(m_epoll, events.data(), int(events.size()), timeout);
            for (int i = 0; i < ready; ++i) {
                if (events[i].data.fd == m_wake) {
                    if (!takeArrivals())
                        return;
                } else if (const auto found = m_waiting.find(events[i].data.fd); found != m_waiting.end()) {
                    receive(found->second);
                }
            }
            const Clock::time_point now = Clock::now();
            while (!m_due.empty() && m_due.begin()->first <= now) {
                const std::shared_ptr<Connection> late = m_waiting.at(m_due.begin()->second);
                if (late->draining || late->in.empty())
                    drop(late);
                else
                    refuse(late, kTimedOut);
            }
        }
    }

    // False once stopping: every waiting connection is closed.
    bool takeArrivals() {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_wake, &count, sizeof count);
        std::vector<std::shared_ptr<Connection>> arriving;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping) {
                m_arriving.clear();
                m_waiting.clear();
                m_due.clear();
                m_longest.clear();
                return false;
            }
            arriving.swap(m_arriving);
        }
        for (std::shared_ptr<Connection>& connection : arriving)
            welcome(connection);
        return true;
    }

    void welcome(const std::shared_ptr<Connection>& connection) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = connection->fd;
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, connection->fd, &event) != 0)
            return; // closed with the last reference
        connection->started = Clock::now();
        connection->due = dueOf(*connection);
        m_waiting.emplace(connection->fd, connection);
        m_due.emplace(connection->due, connection->fd);
        m_longest.emplace(connection->started, connection->fd);
        // Full: the connection that has waited longest goes now.
        if (m_waiting.size() > m_limits.waiting)
            drop(m_waiting.at(m_longest.begin()->second));
        // A head sent right behind the previous request may be complete already.
        if (!connection->in.empty() && m_waiting.count(connection->fd) != 0)
            look(connection);
    }

    // An empty buffer waits for the first byte of a request for a shorter time than a begun head.
    Clock::time_point dueOf(const Connection& connection) const {
        const Clock::time_point head = connection.started + m_limits.head;
        return connection.in.empty() ? std::min(head, connection.started + m_limits.idle) : head;
    }

    void retime(Connection& connection, Clock::time_point due) {
        m_due.erase({connection.due, connection.fd});
        connection.due = due;
        m_due.emplace(due, connection.fd);
    }

    void receive(std::shared_ptr<Connection> connection) {
        char buffer[16 * 1024];
        for (;;) {
            std::size_t room = sizeof buffer;
            if (!connection->draining)
                room = std::min(room, m_limits.headBytes + 1 - connection->in.size());
            const ssize_t got = ::recv(connection->fd, buffer, room, MSG_DONTWAIT);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (got <= 0) { // the client is done, or the connection broken
                drop(connection);
                return;
            }
            if (connection->draining) {
                connection->drained += std::size_t(got);
                if (connection->drained > kDrainBytes) {
                    drop(connection);
                    return;
                }
                continue;
            }
            const bool first = connection->in.empty();
            connection->in.append(buffer, std::size_t(got));
            if (first)
                retime(*connection, dueOf(*connection));
            if (!look(connection))
                return;
        }
    }

    // Looks through what arrived for the end of the head; false once the connection has left the
    // watch (handed to a worker or closed). The head ends at its first line that is only CR LF, as
    // the library reads it.
    bool look(const std::shared_ptr<Connection>& connection) {
        Connection& c = *connection;
        for (; c.scanned < c.in.size(); ++c.scanned) {
            if (c.in[c.scanned] != '\n')
                continue;
            if (c.scanned == c.lineStart + 1 && c.in[c.lineStart] == '\r') {
                const std::size_t end = c.scanned + 1;
                if (end > m_limits.headBytes) {
                    refuse(connection, kTooLarge);
                    return true;
                }
                if (announcesBody(std::string_view(c.in).substr(0, end))) {
                    refuse(connection, kNoBody);
                    return true;
                }
                handOver(connection);
                return false;
            }
            c.lineStart = c.scanned + 1;
            if (++c.lines > m_limits.headerLines + 1) { // the request line and the header lines
                refuse(connection, kTooLarge);
                return true;
            }
        }
        if (c.in.size() > m_limits.headBytes)
            refuse(connection, kTooLarge);
        return true;
    }

    void leave(const std::shared_ptr<Connection>& connection) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection->fd, nullptr);
        m_due.erase({connection->due, connection->fd});
        m_longest.erase({connection->started, connection->fd});
        m_waiting.erase(connection->fd);
    }

    void drop(std::shared_ptr<Connection> connection) { leave(connection); }

    void handOver(const std::shared_ptr<Connection>& connection) {
        leave(connection);
        m_workers.enqueue([this, connection] { m_server.serve(connection); });
    }

    // Answers with an error and closes once the client has read it (or after a short while).
    void refuse(const std::shared_ptr<Connection>& connection, std::string_view answer) {
        [[maybe_unused]] const ssize_t sent =
            ::send(connection->fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(connection->fd, SHUT_WR);
        connection->draining = true;
        std::string().swap(connection->in);
        retime(*connection, Clock::now() + kDrainTime);
    }

    BoundedServer& m_server;
    const Limits& m_limits;
    Workers m_workers;
    const int m_epoll;
    const int m_wake;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Connection>> m_arriving;
    bool m_stopping = false;
    // The watcher thread's own.
    std::unordered_map<int, std::shared_ptr<Connection>> m_waiting;
    std::set<std::pair<Clock::time_point, int>> m_due;     // by the end of their wait
    std::set<std::pair<Clock::time_point, int>> m_longest; // by the start of their wait
    std::thread m_thread;
};

BoundedServer::BoundedServer(const Limits& limits)
    : m_limits(limits), m_watcher(std::make_unique<Watcher>(*this, m_limits)) {
    new_task_queue = [] { return new AtOnce; };
    // What the answers tell clients about kept-alive connections.
    set_keep_alive_timeout(std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count()));
    set_keep_alive_max_count(limits.requestsPerConnection);
}

BoundedServer::~BoundedServer() {
    finish();
}

void BoundedServer::finish() {
    m_watcher->stop();
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    const int flags = ::fcntl(sock, F_GETFL);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    m_watcher->add(std::make_shared<Connection>(sock));
    return true;
}

void BoundedServer::serve(const std::shared_ptr<Connection>& connection) {
    ConnectionStream stream(*connection, m_limits);
    const bool last = connection->served + 1 >= m_limits.requestsPerConnection;
    bool closed = false;
    const bool answered = process_request(stream, last, closed, nullptr);
    const bool sent = stream.flush();
    ++connection->served;
    if (!answered || !sent || closed || last || svr_sock_ == INVALID_SOCKET)
        return; // closed with the last reference
    connection->nextRequest(stream.taken());
    m_watcher->add(connection);
}

} // namespace vorlik::server
