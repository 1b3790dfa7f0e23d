/*
 * Serves the process's metrics as text from a small HTTP server of its own. The constructor turns
 * the metrics on, adds the one route and listens, then leaves the serving to a thread that the
 * destructor stops and joins.
 */
#include "metrics_listener.h"

#include "common/server_metrics.h"
#include "configured_storage.h"
#include "http/http_server.h"
#include "http/router.h"

#include <thread>

struct MetricsListener::Impl
{
    Router router;
    std::unique_ptr<HttpServer> server;
    std::thread thread;
};

MetricsListener::MetricsListener(const ServerConfig &config, const Router &served)
    : m_impl(std::make_unique<Impl>())
{
    enableServerMetrics(served.routeNames());
    // SQLite has no pool: each request opens its own connection to the file.
    serverMetrics()->setDatabasePoolSize(config.databaseUrl.empty() ? 0 : static_cast<long>(requestPoolSize(config)));
    m_impl->router.add("GET", "/metrics", [](const HttpRequest &) {
        HttpResponse response;
        response.body = serverMetrics()->prometheusText();
        response.setHeader("Content-Type", "text/plain; version=0.0.4; charset=utf-8");
        return response;
    });
    HttpServerLimits limits;
    limits.maxBodyBytes = 4 << 10;
    limits.maxConnections = 64;
    limits.metered = false;
    m_impl->server = std::make_unique<HttpServer>(m_impl->router, limits);
    m_port = m_impl->server->listen(config.metricsAddress, config.metricsPort);
    // Started last: if listen throws, it does so in the caller's thread and no running thread is
    // left to join.
    m_impl->thread = std::thread([this] { m_impl->server->run(1); });
}

MetricsListener::~MetricsListener()
{
    // run must return before the join can, so the stop comes first.
    m_impl->server->stop();
    m_impl->thread.join();
}
