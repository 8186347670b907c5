#include "server_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace preview_test {

namespace {

// Reads the server's standard output up to the line with its address.
int read_port(int fd)
{
    std::string text;
    char c = 0;
    while (text.find('\n') == std::string::npos && read(fd, &c, 1) == 1)
        text += c;
    const std::size_t colon = text.rfind(':');
    if (text.find("http://") == std::string::npos || colon == std::string::npos)
        return 0;
    return static_cast<int>(std::strtol(text.c_str() + colon + 1, nullptr, 10));
}

} // namespace

ServerProcess::ServerProcess(const std::string& temporary, const std::vector<std::string>& extra)
{
    start(temporary, extra);
}

void ServerProcess::start(const std::string& temporary, const std::vector<std::string>& extra)
{
    std::vector<std::string> args{NAPSHEEN_PREVIEW, "--serve", "--port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment{"TMPDIR=" + temporary};
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0)
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0)
        pid_ = -1;
    ASSERT_EQ(spawned, 0);
    port_ = read_port(out[0]);
    close(out[0]);
    ASSERT_GT(port_, 0) << "the server printed no address";
}

ServerProcess::~ServerProcess()
{
    if (pid_ > 0)
        stop();
}

int ServerProcess::stop(int patience_seconds, int signal)
{
    if (pid_ <= 0)
        return -1;
    kill(pid_, signal);
    int status = 0;
    for (int waited = 0; waitpid(pid_, &status, WNOHANG) == 0; ++waited) {
        if (waited == patience_seconds * 20) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int connect_to(int port, int patience_seconds)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const timeval patience{patience_seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string host_line(int port) { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

std::string raw_exchange(int port, const std::string& text)
{
    const int fd = connect_to(port);
    std::string answer;
    if (fd >= 0 && send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
        char buffer[4096];
        for (ssize_t n = 0; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0)
        close(fd);
    return answer;
}

} // namespace preview_test
