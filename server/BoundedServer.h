#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>

namespace vorlik::server {

// What a client may ask of the server, and for how long.
struct Limits {
    std::size_t headerLines = 100;             // header lines of one request
    std::size_t headBytes = 32 * 1024;         // the request line and its header lines together
    std::chrono::milliseconds head{10000};     // from the start of the wait to the blank line ending the head
    std::chrono::milliseconds idle{2000};      // for the first byte of the next request on a connection
    std::chrono::milliseconds read{5000};      // each wait for more of a request once its head is in
    std::chrono::milliseconds write{5000};     // each wait to send more of an answer
    std::size_t waiting = 2048;                // connections waiting for a head; beyond, the longest waiting is closed
    std::size_t requestsPerConnection = 100;   // then the connection is closed
    std::size_t workers = 256;                 // requests answered at once
};

// The library's server with the request heads read by a watcher of its own: the library reads a head
// line by line on a connection's own thread, without a bound on the number of lines and with a time-out
// per read only, so a client sending a line now and then holds a thread for ever and a client sending
// endless lines fills the memory. Here all connections waiting for a head share one thread and cost
// only their bounded buffer (and, when there are too many, the one that has waited longest is closed);
// a whole head goes to a worker, which answers it through the library.
//  - a head longer than the limits is answered 431 and the connection closed;
//  - a head not complete by its deadline is answered 408 and the connection closed;
//  - a request that announces a body is answered 413 and the connection closed (nothing here takes one);
//  - an answer goes out in one write where it is small (and with TCP_NODELAY where it is not), so that
//    a client on a kept-alive connection waits for no delayed acknowledgement.
class BoundedServer : public httplib::Server {
public:
    explicit BoundedServer(const Limits& limits);
    ~BoundedServer() override;

    // Closes the connections that wait and lets the requests at work end; call it once listening has
    // ended. Also done on destruction.
    void finish();

    struct Connection;

private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(const std::shared_ptr<Connection>& connection);

    class Watcher;
    const Limits m_limits;
    std::unique_ptr<Watcher> m_watcher;
};

} // namespace vorlik::server
