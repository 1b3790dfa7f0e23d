#pragma once

#include <cstdint>

// Whether the process at the other end of a connected local endpoint runs as this user:
// the kernel's word (SO_PEERCRED on Linux; on Windows the pipe's client or server process
// and its token), not anything the peer says. `handle` is the socket's descriptor or the
// pipe's HANDLE.
enum class PeerRole { Client, Server };
bool peerIsCurrentUser(std::intptr_t handle, PeerRole role);
