#include "support/ws_client.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
std::atomic<std::uint32_t> g_sourceCount {0};
std::atomic<std::uint32_t> g_nextSource {0};

// Binds to the next source address; the port is chosen at connect, so each address offers
// its whole ephemeral range.
void bindSpreadSource(int fd)
{
    // Read once, so that the zero test and the modulo below see the same number even if another
    // thread changes it.
    const std::uint32_t count = g_sourceCount.load();
    if (count == 0)
        return;
    const int deferPort = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &deferPort, sizeof deferPort);
    sockaddr_in source {};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl((127u << 24) + 256u + g_nextSource++ % count);
    if (bind(fd, reinterpret_cast<sockaddr *>(&source), sizeof source) != 0)
        throw std::runtime_error("binding a source address failed");
}
} // namespace

void spreadWsClientSources(std::uint32_t count)
{
    // Takes effect for clients constructed from now on; open ones keep their address.
    g_sourceCount = count;
}

WsClient::WsClient(std::uint16_t port, const std::string &target, int receiveBuffer)
{
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        throw std::runtime_error("socket failed");
    // Both the source address and the buffer size have to be set before connect: connect would
    // otherwise choose the address itself, and TCP agrees its window scale during the handshake.
    bindSpreadSource(m_fd);
    if (receiveBuffer > 0)
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error("connect failed");
    const std::string request = "GET " + target
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
          "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
          "Sec-WebSocket-Version: 13\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // would end the test program.
    if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        throw std::runtime_error("sending the upgrade failed");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t headerEnd;
    // Asking for one byte more than is buffered makes each round wait for new data, however
    // little, before searching again. The one deadline covers the whole answer, a refusal's body
    // included.
    while ((headerEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(m_buffer.size() + 1, deadline))
            throw std::runtime_error("no answer to the upgrade");
    }
    // "HTTP/1.1 " is nine characters long, so the three digits of the status start at offset 9.
    m_status = std::stoi(m_buffer.substr(9, 3));
    const std::string head = m_buffer.substr(0, headerEnd);
    // Drops the head and its blank line only. Frames sent right behind the upgrade answer stay for
    // receiveText.
    m_buffer.erase(0, headerEnd + 4);
    if (m_status != 101) {
        std::size_t length = 0;
        // The header's name, colon and space make 16 characters. Without the header the length
        // stays 0 and the refusal body is empty.
        if (const auto at = head.find("Content-Length: "); at != std::string::npos)
            length = std::stoul(head.substr(at + 16));
        fill(length, deadline);
        m_refusalBody = m_buffer.substr(0, length);
        m_closed = true;
    }
}

WsClient::~WsClient()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Bytes already buffered count first, so a request they satisfy succeeds even after the deadline
// or the close. A timeout returns false but leaves m_closed and the partial data alone; the end of
// the stream or a receive error sets m_closed.
bool WsClient::fill(std::size_t wanted, std::chrono::steady_clock::time_point deadline)
{
    while (m_buffer.size() < wanted) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd pfd {m_fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char chunk[65536];
        // This may bring more than was wanted; the surplus stays in m_buffer.
        const ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

void WsClient::sendFrame(std::uint8_t opcode, const std::string &payload)
{
    std::string frame;
    // 0x80 is the FIN bit: each message goes out as one unfragmented frame.
    frame += static_cast<char>(0x80 | opcode);
    // Here 0x80 marks the payload as masked, which the protocol demands of clients. Up to 125 the
    // length stands in this byte; 126 announces two more length bytes and 127 eight, high byte
    // first. A payload of 300 bytes gives 126, 0x01, 0x2C.
    if (payload.size() < 126) {
        frame += static_cast<char>(0x80 | payload.size());
    } else if (payload.size() < 65536) {
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(payload.size() >> 8);
        frame += static_cast<char>(payload.size() & 0xff);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += static_cast<char>((payload.size() >> shift) & 0xff);
    }
    static std::mt19937 random {std::random_device {}()};
    char mask[4];
    for (char &byte : mask)
        byte = static_cast<char>(random());
    frame.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL);
}

void WsClient::sendText(const std::string &text)
{
    sendFrame(0x1, text);
}

std::optional<std::string> WsClient::receiveText(std::chrono::milliseconds timeout)
{
    // One deadline for the whole call, so pings and fragments do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string message;
    while (!m_closed) {
        if (!fill(2, deadline))
            return std::nullopt;
        const auto opcode = static_cast<std::uint8_t>(m_buffer[0]) & 0x0f;
        const bool final = (static_cast<std::uint8_t>(m_buffer[0]) & 0x80) != 0;
        // The top bit is the mask flag. It is dropped and the payload taken as it stands, since
        // servers send unmasked frames.
        std::uint64_t length = static_cast<std::uint8_t>(m_buffer[1]) & 0x7f;
        std::size_t header = 2;
        if (length >= 126) {
            const std::size_t extra = length == 126 ? 2 : 8;
            if (!fill(2 + extra, deadline))
                return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < extra; ++i)
                length = (length << 8) | static_cast<std::uint8_t>(m_buffer[2 + i]);
            header += extra;
        }
        // Nothing of a frame is erased before all of it is buffered, so after a timeout the next
        // call parses it again from its first byte.
        if (!fill(header + length, deadline))
            return std::nullopt;
        const std::string payload = m_buffer.substr(header, length);
        m_buffer.erase(0, header + length);
        if (opcode == 0x8) {
            m_closed = true;
            // The code comes first, high byte first: 0x03 0xE8 is 1000. A close frame without one
            // leaves m_closeCode empty.
            if (payload.size() >= 2)
                m_closeCode = (static_cast<std::uint8_t>(payload[0]) << 8) | static_cast<std::uint8_t>(payload[1]);
            m_closeReason = payload.size() > 2 ? payload.substr(2) : std::string();
            return std::nullopt;
        }
        if (opcode == 0x9) {
            // A pong has to carry the ping's payload back. Pings may arrive between fragments, so
            // message is kept.
            sendFrame(0xA, payload);
            continue;
        }
        // 0x1 begins a text message and 0x0 continues it. Frames with other opcodes, binary ones
        // for example, are consumed and ignored.
        if (opcode == 0x1 || opcode == 0x0) {
            message += payload;
            if (final)
                return message;
        }
    }
    return std::nullopt;
}

bool WsClient::waitForClose(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // receiveText returns after each text message, so one call is not enough. Each round gets only
    // the time left.
    while (!m_closed && std::chrono::steady_clock::now() < deadline)
        receiveText(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    return m_closed;
}
