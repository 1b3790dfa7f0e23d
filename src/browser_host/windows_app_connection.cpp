/*
 * Reaches the app through a named pipe and wraps the handle in a ByteStream. connectToApp opens
 * the pipe and has peerIsCurrentUser check the serving process before any frame moves; each
 * failure leaves a text in `reason` and returns null. From then on PipeStream owns the handle and
 * closes it.
 */
#include "browser_host/app_endpoint.h"
#include "browser_host/byte_stream.h"
#include "browser_host/peer_user.h"

#include <windows.h>
#include <cstdint>
#include <memory>

namespace {

class PipeStream final : public ByteStream
{
public:
    explicit PipeStream(HANDLE pipe)
        : m_pipe(pipe)
    { }
    ~PipeStream() override { CloseHandle(m_pipe); }
    // Copies would close one handle twice.
    PipeStream(const PipeStream &) = delete;
    PipeStream &operator=(const PipeStream &) = delete;

    long readSome(char *buffer, std::size_t capacity) override
    {
        DWORD got = 0;
        // A broken pipe means the app closed its end, so it is reported as 0, the end of the
        // stream, and pumpFrames can still call it a clean end; other errors give -1.
        if (!ReadFile(m_pipe, buffer, static_cast<DWORD>(capacity), &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        return static_cast<long>(got);
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        return writeInPieces(data, size, [this](const char *piece, std::size_t length) {
            DWORD written = 0;
            return WriteFile(m_pipe, piece, static_cast<DWORD>(length), &written, nullptr) ? static_cast<long>(written)
                                                                                           : -1L;
        });
    }

private:
    HANDLE m_pipe;
};

} // namespace

std::unique_ptr<ByteStream> connectToApp(std::string &reason)
{
    const std::string name = "\\\\.\\pipe\\" + appendpoint::serverName();
    // OPEN_EXISTING: without a server there is no pipe to open and the call fails.
    HANDLE pipe = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        reason = "the app is not running (" + name + ")";
        return nullptr;
    }
    // The pipe's access list admits only its owner, but the owner of a pipe is whoever
    // created it first: the server at the other end must be this user's.
    if (!peerIsCurrentUser(reinterpret_cast<std::intptr_t>(pipe), PeerRole::Server)) {
        CloseHandle(pipe);
        reason = "the process serving " + name + " belongs to another user";
        return nullptr;
    }
    return std::make_unique<PipeStream>(pipe);
}
