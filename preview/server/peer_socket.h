// Whether the client of a request is still there. The HTTP library of
// Debian 12 hands a request handler no socket and no way to ask, so the
// server finds the connection's socket by its two ends and looks at it.
#ifndef NAPSHEEN_PREVIEW_PEER_SOCKET_H
#define NAPSHEEN_PREVIEW_PEER_SOCKET_H

#include <string>

namespace preview {

// The open socket of this process connected from remote_address:remote_port
// to local_port; -1 when there is none.
int connection_socket(int local_port, const std::string& remote_address, int remote_port);

// Whether the peer has closed or reset the connection: it can send nothing
// more, so nobody is waiting for the answer. Reads nothing from the socket.
bool peer_has_closed(int socket);

} // namespace preview

#endif
