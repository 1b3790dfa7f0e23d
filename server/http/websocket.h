#pragma once

#include "http/http_types.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

// Transport-neutral WebSocket connections, so handlers never include Boost.Beast.

// What one connection may make the server hold, and how long it may stay silent.
struct WebSocketLimits
{
    std::size_t maxMessageBytes = 1 << 20;
    std::size_t maxQueuedFrames = 1024; // a client further behind is dropped
    std::size_t maxQueuedBytes = 1 << 20; // the same in bytes; one frame larger than this still goes alone
    std::chrono::seconds idleTimeout {60}; // then closed with a close frame (1001), as a slow client is (1013)
};

// The transport's side: text frames out. Callable from any thread.
class WebSocketSender
{
public:
    virtual ~WebSocketSender() = default;
    // Queues a text frame; many connections may queue the same one (a change fanned out
    // to every device of its owner is built once). False when the connection is closing,
    // or when the client is not reading fast enough and its bounded queue overflowed: the
    // connection is then dropped rather than let it hold memory or hold back anyone else.
    virtual bool send(std::shared_ptr<const std::string> text) = 0;
    // A text frame shared by no other connection.
    bool send(std::string text) { return send(std::make_shared<const std::string>(std::move(text))); }
    // Closes normally once the queued frames are written.
    virtual void close() = 0;
};

// The application's side: onText and onClosed are called on the connection's own strand,
// one call at a time.
class WebSocketHandler
{
public:
    virtual ~WebSocketHandler() = default;
    virtual void onText(std::string_view text) = 0;
    // About once a second while open, from the server's one ticker shared by every
    // connection: on another thread than the strand, maybe while onText runs, and maybe
    // once just after onClosed. Keep it cheap; the handler guards its own state.
    virtual void onTick() = 0;
    virtual void onClosed() = 0; // once, whatever ended the connection
};

// Decides on an upgrade request: a handler to serve the connection, or the HTTP answer
// that refuses it.
using WebSocketAcceptor = std::function<std::variant<std::shared_ptr<WebSocketHandler>, HttpResponse>(
    const HttpRequest &, const std::shared_ptr<WebSocketSender> &)>;
