#include "browser_host/app_endpoint.h"
#include "browser_host/byte_stream.h"

#include <windows.h>
#include <memory>
#include <vector>

namespace {

class PipeStream final : public ByteStream
{
public:
    explicit PipeStream(HANDLE pipe)
        : m_pipe(pipe)
    { }
    ~PipeStream() override { CloseHandle(m_pipe); }
    PipeStream(const PipeStream &) = delete;
    PipeStream &operator=(const PipeStream &) = delete;

    long readSome(char *buffer, std::size_t capacity) override
    {
        DWORD got = 0;
        if (!ReadFile(m_pipe, buffer, static_cast<DWORD>(capacity), &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        return static_cast<long>(got);
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(m_pipe, data, static_cast<DWORD>(size), &written, nullptr) || written == 0)
                return false;
            data += written;
            size -= written;
        }
        return true;
    }

private:
    HANDLE m_pipe;
};

// The user a process runs as, as its token's SID; empty when it cannot be read.
std::vector<unsigned char> processUserSid(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::vector<unsigned char> sid;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const auto *user = reinterpret_cast<const TOKEN_USER *>(buffer.data());
        const DWORD sidLength = GetLengthSid(user->User.Sid);
        const auto *bytes = static_cast<const unsigned char *>(user->User.Sid);
        sid.assign(bytes, bytes + sidLength);
    }
    CloseHandle(token);
    return sid;
}

// The pipe's access list admits only its owner, but the owner of a pipe is whoever created
// it first: the server process at the other end must be this user's.
bool serverIsSameUser(HANDLE pipe)
{
    ULONG serverPid = 0;
    if (!GetNamedPipeServerProcessId(pipe, &serverPid))
        return false;
    HANDLE server = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, serverPid);
    if (!server)
        return false;
    const std::vector<unsigned char> theirs = processUserSid(server);
    CloseHandle(server);
    const std::vector<unsigned char> ours = processUserSid(GetCurrentProcess());
    return !ours.empty() && theirs == ours;
}

} // namespace

std::unique_ptr<ByteStream> connectToApp(std::string &reason)
{
    const std::string name = "\\\\.\\pipe\\" + appendpoint::serverName();
    HANDLE pipe = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        reason = "the app is not running (" + name + ")";
        return nullptr;
    }
    if (!serverIsSameUser(pipe)) {
        CloseHandle(pipe);
        reason = "the process serving " + name + " belongs to another user";
        return nullptr;
    }
    return std::make_unique<PipeStream>(pipe);
}
