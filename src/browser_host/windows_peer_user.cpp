/*
 * Looks up the process at the other end of the pipe and compares its user's SID, byte for byte,
 * with this process's. A lookup that fails ends in false.
 */
#include "browser_host/peer_user.h"

#include <windows.h>
#include <vector>

namespace {

// The user a process runs as, as its token's SID; empty when it cannot be read.
std::vector<unsigned char> processUserSid(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // This call is expected to fail: it only yields the size the buffer needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::vector<unsigned char> sid;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const auto *user = reinterpret_cast<const TOKEN_USER *>(buffer.data());
        // The SID lies inside `buffer`, which is gone after the return, so its bytes are copied
        // out.
        const auto *bytes = static_cast<const unsigned char *>(user->User.Sid);
        sid.assign(bytes, bytes + GetLengthSid(user->User.Sid));
    }
    CloseHandle(token);
    return sid;
}

} // namespace

bool peerIsCurrentUser(std::intptr_t handle, PeerRole role)
{
    const auto pipe = reinterpret_cast<HANDLE>(handle);
    ULONG pid = 0;
    const BOOL known
        = role == PeerRole::Server ? GetNamedPipeServerProcessId(pipe, &pid) : GetNamedPipeClientProcessId(pipe, &pid);
    if (!known)
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return false;
    const std::vector<unsigned char> theirs = processUserSid(process);
    CloseHandle(process);
    const std::vector<unsigned char> ours = processUserSid(GetCurrentProcess());
    // Two failed reads would both be empty and compare equal, hence the emptiness test.
    return !ours.empty() && theirs == ours;
}
