#pragma once

#include "http/websocket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Router;

struct HttpServerLimits
{
    std::size_t maxBodyBytes = 1 << 20;
    std::size_t maxHeaderBytes = 16 << 10;
    std::chrono::seconds readTimeout {30};
    std::size_t maxConnections = 4096; // HTTP and WebSocket together; more are closed at once
    WebSocketLimits webSocket;
    bool metered = true; // counted in serverMetrics() (the metrics listener itself is not)
};

// The HTTP transport (Boost.Beast, kept out of this header): accepts connections on one
// address and hands each parsed request to the router.
class HttpServer
{
public:
    HttpServer(const Router &router, HttpServerLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds and listens; port 0 picks a free port. Returns the bound port.
    // Throws std::runtime_error with the system's reason when the address cannot be used.
    std::uint16_t listen(const std::string &address, std::uint16_t port);

    // Serves on `threads` threads until stop() is called or SIGINT/SIGTERM arrives.
    void run(unsigned threads);
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
