#pragma once

// Private to the transport: Boost.Beast types, included only by the two transport files.
#include "http/http_types.h"
#include "http/websocket.h"

#include <utility>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

// What the server's one ticker drives, about once a second, from whichever thread runs it.
class Ticked
{
public:
    virtual ~Ticked() = default;
    virtual void tick(std::chrono::steady_clock::time_point now) = 0;
};

// One timer for every open WebSocket of the server instead of one per socket: with
// thousands of idle sockets, a timer each woke the I/O threads thousands of times a
// second. Each round walks the sockets once; what a socket has to do then is cheap, and
// only a socket with work posts it to its own strand.
class SocketTicker
{
public:
    explicit SocketTicker(boost::asio::io_context &io);
    ~SocketTicker();
    void add(const std::shared_ptr<Ticked> &socket);
    void start();
    void stop();

private:
    void schedule();
    void round();

    struct Timer;
    std::unique_ptr<Timer> m_timer;
    std::mutex m_mutex;
    std::vector<std::weak_ptr<Ticked>> m_sockets;
    std::vector<std::weak_ptr<Ticked>> m_added; // since the last round
};

// Takes over a connection whose request asked for a WebSocket upgrade: asks the acceptor,
// then either completes the handshake and serves frames, or answers with its refusal.
void startWebSocketSession(boost::beast::tcp_stream &&stream,
    boost::beast::http::request<boost::beast::http::string_body> &&upgrade, const HttpRequest &request,
    const WebSocketAcceptor &acceptor, WebSocketLimits limits, std::shared_ptr<void> connectionSlot,
    SocketTicker &ticker);
