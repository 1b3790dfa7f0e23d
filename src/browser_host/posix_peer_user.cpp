/*
 * Compares the peer's user id, as the kernel reports it, with this process's own; a failed query
 * gives false.
 */
#include "browser_host/peer_user.h"

#include <sys/socket.h>
#include <unistd.h>

bool peerIsCurrentUser(std::intptr_t handle, PeerRole)
{
    ucred peer {};
    socklen_t length = sizeof(peer);
    return ::getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof(peer) && peer.uid == ::getuid();
}
