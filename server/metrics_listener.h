#pragma once

#include "config/server_config.h"

#include <cstdint>
#include <memory>

class Router;

// The operator's Prometheus endpoint (--metrics-listen): GET /metrics on its own address
// and thread, apart from the public port, and not counted in what it serves.
class MetricsListener
{
public:
    // Turns the metrics on, naming requests by `served`'s routes, and starts listening.
    // Throws std::runtime_error when the address cannot be used.
    MetricsListener(const ServerConfig &config, const Router &served);
    ~MetricsListener();
    MetricsListener(const MetricsListener &) = delete;
    MetricsListener &operator=(const MetricsListener &) = delete;

    std::uint16_t port() const { return m_port; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::uint16_t m_port = 0;
};
