// napsheen-preview --serve run for a test: started on a free port, its
// address read from its first line, stopped with SIGTERM.
#ifndef NAPSHEEN_PREVIEW_TESTS_SERVER_PROCESS_H
#define NAPSHEEN_PREVIEW_TESTS_SERVER_PROCESS_H

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace preview_test {

class ServerProcess {
public:
    // `temporary` is its TMPDIR, where it makes its output folder. A server
    // that prints no address is a test failure, with port() 0.
    explicit ServerProcess(const std::string& temporary, const std::vector<std::string>& extra = {});
    ~ServerProcess(); // stops it when the test did not
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }

    // `signal` (SIGTERM unless told), then its exit code (-1 when it did
    // not exit normally; -2 when it had not exited after
    // `patience_seconds`, and was killed).
    int stop(int patience_seconds = 60, int signal = SIGTERM);

private:
    void start(const std::string& temporary, const std::vector<std::string>& extra);

    pid_t pid_ = -1;
    int port_ = 0;
};

// A new connection to 127.0.0.1:port (its socket, -1 when refused), which
// gives up a read or a write after `patience_seconds`.
int connect_to(int port, int patience_seconds = 30);

// "Host: 127.0.0.1:port\r\n": the header every request the server serves has.
std::string host_line(int port);

// Sends `text` as it is on a new connection to 127.0.0.1:port and reads
// until the server closes it (or 30 s pass without a byte).
std::string raw_exchange(int port, const std::string& text);

} // namespace preview_test

#endif
