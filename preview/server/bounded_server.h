// The HTTP server with every connection bounded, so that no client, slow or
// hostile, holds a thread for long or makes the server read without end:
//
//   kRequestSeconds   from a request's first byte to the end of its headers
//                     (a body is refused unread, request_guard.h); a client
//                     slower than that is cut off.
//   kMostRequestBytes the request line and headers together.
//   kIdleSeconds      a kept-alive connection waits this long for its next
//                     request, then is closed; it serves at most
//                     kMostRequestsPerConnection, and none after a refusal
//                     (close_after_answer), whose request may have left
//                     bytes unread.
//   kWriteSeconds     the longest wait for a client to take more of an answer.
//   kConnections      connections served at once, each by its thread; more
//                     wait their turn, which a slow client gives up within
//                     the bounds above.
//
// The HTTP library of Debian 12 has a timeout for each read alone; the
// library's connection loop is replaced by one whose stream keeps the
// bounds above and tells the handlers which socket they answer on.
#ifndef NAPSHEEN_PREVIEW_SERVER_BOUNDED_SERVER_H
#define NAPSHEEN_PREVIEW_SERVER_BOUNDED_SERVER_H

#include <httplib.h>

#include <cstddef>

namespace preview {

class BoundedServer : public httplib::Server {
public:
    static constexpr int kRequestSeconds = 5;
    static constexpr std::size_t kMostRequestBytes = std::size_t{64} * 1024;
    static constexpr int kIdleSeconds = 5;
    static constexpr int kWriteSeconds = 10;
    static constexpr std::size_t kConnections = 32;
    static constexpr std::size_t kMostRequestsPerConnection = 100;

    BoundedServer();

    // The socket of the connection the calling thread answers; -1 outside
    // a handler of this server.
    static int current_socket();

    // Ends the connection once the answer to its current request is sent.
    static void close_after_answer();

private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace preview

#endif
