/*
 * Replaces the HTTP library's loop for each connection with one whose stream bounds each request
 * in time and bytes, and each write in time. process_and_close_socket wraps the accepted socket in
 * a BoundedStream. For each request it waits up to the idle time for a first byte, resets the
 * deadline and byte budget with start_request, and passes the stream to the library's
 * process_request. Two thread-locals are set around that loop. They tell handlers on the same
 * thread which socket they answer, and let a handler ask that the connection end after its answer.
 */
#include "server/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace preview {

namespace {

using Clock = std::chrono::steady_clock;

// Holds a socket only while process_and_close_socket runs on this thread and -1 otherwise, which
// is what current_socket reports.
thread_local int t_current_socket = -1;
// Cleared before each request and read once it is answered, so a handler's request to close
// affects only its own connection.
thread_local bool t_close_after_answer = false;

// Waits for `events` on `socket` until `deadline`; false when it passed or the socket failed.
bool wait_for(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        // Recomputed each round so that interrupted polls and 100 ms slices never stretch the wait
        // past the deadline; e.g. 250 ms left gives polls of 100, 100 and 50 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{socket, events, 0};
        const int ready = poll(&watched, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (ready > 0)
            return (watched.revents & events) != 0 || (watched.revents & (POLLHUP | POLLERR)) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Fills ip with the address as text and port with its port; for a family other than IPv4 or IPv6,
// ip becomes empty and port keeps its value.
void endpoint(const sockaddr_storage& storage, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    ip = text;
}

// One connection's stream: a request's reading bounded in time and bytes
// from its start (start_request), each write bounded in time.
class BoundedStream : public httplib::Stream {
public:
    // Until start_request, the budget is 0, so any read that needs the socket fails.
    explicit BoundedStream(int socket) : socket_(socket) {}

    void start_request()
    {
        // The deadline runs from the request's start, not from each read, so a client sending a
        // byte at a time is cut off after kRequestSeconds in all.
        deadline_ = Clock::now() + std::chrono::seconds(BoundedServer::kRequestSeconds);
        // Every received byte counts against this budget; e.g. 64 KiB taken in full 4096-byte
        // reads is spent by the 16th recv, and the next refill fails.
        budget_ = BoundedServer::kMostRequestBytes;
    }

    // Whether a next request begins within the idle time, or `stopping` ends the wait first.
    template <class Stopping>
    bool next_request_comes(const Stopping& stopping)
    {
        // Bytes already buffered, such as a pipelined request, mean the next request has begun, so
        // there is no wait.
        if (begin_ < end_)
            return true;
        const Clock::time_point idle_end = Clock::now() + std::chrono::seconds(BoundedServer::kIdleSeconds);
        while (!stopping()) {
            // Slices of at most 100 ms let a stopping server be noticed within that time rather
            // than after the whole idle time.
            const Clock::time_point step = std::min(idle_end, Clock::now() + std::chrono::milliseconds(100));
            if (wait_for(socket_, POLLIN, step))
                return true;
            if (Clock::now() >= idle_end)
                return false;
        }
        return false;
    }

    // Buffered bytes count as readable without polling; otherwise the wait runs against the
    // request's deadline.
    bool is_readable() const override { return begin_ < end_ || wait_for(socket_, POLLIN, deadline_); }

    bool is_writable() const override
    {
        // Each write gets its own kWriteSeconds from now, so a long answer may take longer in all
        // while the client keeps taking some of it.
        return wait_for(socket_, POLLOUT, Clock::now() + std::chrono::seconds(BoundedServer::kWriteSeconds));
    }

    ssize_t read(char* ptr, size_t size) override
    {
        // The buffer refills only when it is empty; until then reads hand out its bytes without
        // touching the socket.
        if (begin_ == end_) {
            // A spent budget reads as a failure, ending the request just as a timeout does.
            if (budget_ == 0 || !wait_for(socket_, POLLIN, deadline_))
                return -1;
            // Never asks for more than the budget left, so the subtraction below cannot wrap.
            const ssize_t got = recv(socket_, buffer_, std::min(sizeof buffer_, budget_), 0);
            // 0 (peer closed) or -1 (error) goes to the library unchanged, with the buffer left
            // empty.
            if (got <= 0)
                return got;
            budget_ -= static_cast<std::size_t>(got);
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        // Gives at most what is buffered; e.g. with 10 bytes buffered and 4 asked, this read
        // returns 4 and the next one returns the other 6.
        const std::size_t given = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, given);
        begin_ += given;
        return static_cast<ssize_t>(given);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        // MSG_NOSIGNAL keeps a write to a closed peer from raising SIGPIPE; send may write fewer
        // than size bytes.
        return send(socket_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        if (getpeername(socket_, reinterpret_cast<sockaddr*>(&storage), &length) == 0)
            endpoint(storage, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&storage), &length) == 0)
            endpoint(storage, ip, port);
    }

    socket_t socket() const override { return socket_; }

private:
    int socket_;
    Clock::time_point deadline_ = Clock::now();
    std::size_t budget_ = 0;
    char buffer_[4096] = {};
    std::size_t begin_ = 0, end_ = 0;
};

} // namespace

BoundedServer::BoundedServer()
{
    // The library's pool gets kConnections threads; each serves one connection through this
    // class's loop.
    new_task_queue = [] { return new httplib::ThreadPool(kConnections); };
    // What the answers' Keep-Alive header says; the loop below keeps to it.
    set_keep_alive_max_count(kMostRequestsPerConnection);
    set_keep_alive_timeout(kIdleSeconds);
}

int BoundedServer::current_socket() { return t_current_socket; }

void BoundedServer::close_after_answer() { t_close_after_answer = true; }

bool BoundedServer::process_and_close_socket(socket_t sock)
{
    BoundedStream stream(sock);
    t_current_socket = sock;
    bool served = true;
    // An invalidated listening socket is taken as the server stopping, which ends the idle wait.
    const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
    for (std::size_t count = 0; count < kMostRequestsPerConnection && stream.next_request_comes(stopping); ++count) {
        stream.start_request();
        t_close_after_answer = false;
        bool closed = false;
        // The last allowed request is flagged as the last, so its answer tells the client the
        // connection closes.
        served = process_request(stream, count + 1 == kMostRequestsPerConnection, closed, nullptr);
        // After a failed request, a close the library decided, or a handler's close_after_answer,
        // no more requests are read on this connection.
        if (!served || closed || t_close_after_answer)
            break;
    }
    // Cleared before the socket is closed, so a later connection on this thread never sees this
    // number.
    t_current_socket = -1;
    shutdown(sock, SHUT_RDWR);
    close(sock);
    // Whether the last request processed was served; true when no request came.
    return served;
}

} // namespace preview
