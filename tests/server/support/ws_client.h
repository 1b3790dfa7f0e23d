#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// A deliberately small blocking WebSocket client (RFC 6455 over a plain socket),
// independent of the server's own transport, for tests on 127.0.0.1.
// Benches that open more connections than one source address has ports for spread them
// over `count` addresses of 127.0.0.0/8 (127.0.1.0 onwards), round robin. 0 (the default):
// every connection from 127.0.0.1.
void spreadWsClientSources(std::uint32_t count);

class WsClient
{
public:
    // Connects and sends the upgrade request for `target` (path and query).
    // `receiveBuffer` > 0 shrinks the socket's receive buffer (a slow reader).
    WsClient(std::uint16_t port, const std::string &target, int receiveBuffer = 0);
    ~WsClient();
    WsClient(const WsClient &) = delete;
    WsClient &operator=(const WsClient &) = delete;

    // The status of the server's answer to the upgrade (101 when it was accepted), and
    // the body of a refusal.
    int status() const { return m_status; }
    const std::string &refusalBody() const { return m_refusalBody; }

    void sendText(const std::string &text);
    // The next text frame, or none when the connection closed or nothing came in time.
    // Pings are answered on the way.
    std::optional<std::string> receiveText(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True once the server has closed the connection (a close frame or the socket's end).
    bool closed() const { return m_closed; }
    // The code and reason of the server's close frame; no code when the connection just ended.
    std::optional<int> closeCode() const { return m_closeCode; }
    const std::string &closeReason() const { return m_closeReason; }
    // Reads and drops frames until the connection ends; false if it is still open then.
    bool waitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    bool fill(std::size_t wanted, std::chrono::steady_clock::time_point deadline);
    void sendFrame(std::uint8_t opcode, const std::string &payload);

    int m_fd = -1;
    int m_status = 0;
    std::string m_refusalBody;
    std::string m_buffer; // received, not yet consumed
    bool m_closed = false;
    std::optional<int> m_closeCode;
    std::string m_closeReason;
};
