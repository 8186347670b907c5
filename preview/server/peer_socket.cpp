/*
 * Finds the socket of one connection by walking this process's open descriptors in /proc/self/fd
 * and matching each socket's local port and its peer's address and port. It then checks, without
 * waiting and without taking any data, whether that peer has hung up. Descriptors that are not
 * sockets fail getsockname or getpeername and are skipped.
 */
#include "server/peer_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace preview {

namespace {

struct Endpoint {
    std::string address;
    int port = -1;
};

// Addresses come out as inet_ntop writes them, and ports are turned from network into host byte
// order; any other family gives an empty address and port -1, which matches no real port.
Endpoint endpoint(const sockaddr_storage& storage)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return {text, ntohs(in->sin_port)};
    }
    if (storage.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        return {text, ntohs(in6->sin6_port)};
    }
    return {};
}

bool connects(int fd, int local_port, const std::string& remote_address, int remote_port)
{
    sockaddr_storage local{}, remote{};
    socklen_t local_length = sizeof local, remote_length = sizeof remote;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remote_length) != 0)
        return false;
    const Endpoint peer = endpoint(remote);
    // The peer's address is compared as text, so the caller must write it the way inet_ntop does
    // (for example "::1", not the expanded form).
    return endpoint(local).port == local_port && peer.port == remote_port && peer.address == remote_address;
}

} // namespace

int connection_socket(int local_port, const std::string& remote_address, int remote_port)
{
    std::error_code error;
    // The error_code overload throws nothing: if the directory cannot be read, the loop runs zero
    // times and the function returns -1.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        char* end = nullptr;
        // Only names made entirely of digits are taken as descriptor numbers.
        const long fd = std::strtol(name.c_str(), &end, 10);
        if (end != nullptr && *end == '\0' && connects(static_cast<int>(fd), local_port, remote_address, remote_port))
            return static_cast<int>(fd);
    }
    return -1;
}

bool peer_has_closed(int socket)
{
    // A timeout of 0 makes poll return at once; POLLRDHUP reports that the peer shut down its
    // writing side, which is a Linux extension.
    pollfd watched{socket, POLLIN | POLLRDHUP, 0};
    if (poll(&watched, 1, 0) <= 0)
        return false;
    if ((watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0)
        return true;
    // Readable without a hang-up: a request that came early; the peer is there.
    char byte = 0;
    // MSG_PEEK leaves any waiting bytes for the HTTP library to read; recv returning 0 means an
    // orderly shutdown.
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

} // namespace preview
