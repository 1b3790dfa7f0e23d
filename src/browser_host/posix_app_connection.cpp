/*
 * Connects to the app over a Unix domain socket and wraps the descriptor in a ByteStream.
 * connectToApp builds the address, connects, and asks the kernel who is listening before the
 * stream exists, so no frame is exchanged with another user's process. A failure fills `reason`
 * and returns null; a success leaves the descriptor to SocketStream, which closes it.
 */
#include "browser_host/app_endpoint.h"
#include "browser_host/byte_stream.h"
#include "browser_host/peer_user.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SocketStream final : public ByteStream
{
public:
    explicit SocketStream(int fd)
        : m_fd(fd)
    { }
    ~SocketStream() override { ::close(m_fd); }
    // A copy would close the same descriptor twice.
    SocketStream(const SocketStream &) = delete;
    SocketStream &operator=(const SocketStream &) = delete;

    long readSome(char *buffer, std::size_t capacity) override
    {
        for (;;) {
            const ssize_t got = ::recv(m_fd, buffer, capacity, 0);
            // A signal that interrupts the wait is no failure, so the read starts again; 0 means
            // the app closed its end.
            if (got >= 0 || errno != EINTR)
                return static_cast<long>(got);
        }
    }
    bool writeAll(const char *data, std::size_t size) override
    {
        return writeInPieces(data, size, [this](const char *piece, std::size_t length) {
            for (;;) {
                // MSG_NOSIGNAL: an app that went away is a failed write, not a killed host.
                const ssize_t written = ::send(m_fd, piece, length, MSG_NOSIGNAL);
                if (written >= 0 || errno != EINTR)
                    return static_cast<long>(written);
            }
        });
    }

private:
    int m_fd;
};

} // namespace

std::unique_ptr<ByteStream> connectToApp(std::string &reason)
{
    const std::string path = appendpoint::serverName();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too: with a 108-byte sun_path the longest path accepted is 107
    // bytes.
    if (path.size() >= sizeof(address.sun_path)) {
        reason = "socket path too long: " + path;
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        reason = std::string("cannot create a socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        // The text is built before close(), which may overwrite errno.
        reason = "the app is not running (" + path + ": " + std::strerror(errno) + ")";
        ::close(fd);
        return nullptr;
    }
    // The kernel's word on who listens: a socket another user managed to place there is
    // never talked to.
    if (!peerIsCurrentUser(fd, PeerRole::Server)) {
        reason = "the process listening on " + path + " belongs to another user";
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketStream>(fd);
}
