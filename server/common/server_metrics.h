#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What an operator's Prometheus scrape reads (--metrics-listen): requests by route and
// status with their latency, open connections and realtime sockets, the bytes queued for
// slow realtime clients, refusals by limit, the database pool. Only counts: never an
// address, a token or anything a request carried, and routes are the route table's own
// names, so a client cannot add a label of its choosing.
//
// Every hook is lock-free (relaxed atomics); when metrics are off, serverMetrics() is
// null and a hook costs one test of a pointer.
class ServerMetrics
{
public:
    // The limits a refusal is counted under.
    enum class Limit { SignIn, Refresh, CodeGuesses, RealtimeSockets, Connections, Count };

    // `routes`: "METHOD path" names, indexed as Router::dispatch reports the match.
    explicit ServerMetrics(std::vector<std::string> routes);

    // The index that counts a request no route answered, and one that could not be read.
    std::size_t unmatchedRoute() const { return m_routes.size() - 2; }
    std::size_t malformedRoute() const { return m_routes.size() - 1; }

    void countRequest(std::size_t route, int status, std::chrono::steady_clock::duration took);
    void countRefusal(Limit limit);
    void addOpenConnections(long delta) { m_openConnections.fetch_add(delta, std::memory_order_relaxed); }
    void addRealtimeSockets(long delta) { m_realtimeSockets.fetch_add(delta, std::memory_order_relaxed); }
    void addRealtimeQueuedBytes(long delta) { m_realtimeQueuedBytes.fetch_add(delta, std::memory_order_relaxed); }
    void setDatabasePoolSize(long size) { m_poolSize.store(size, std::memory_order_relaxed); }
    void addDatabaseConnectionsInUse(long delta) { m_poolInUse.fetch_add(delta, std::memory_order_relaxed); }
    void countDatabaseWait() { m_poolWaits.fetch_add(1, std::memory_order_relaxed); }

    // The text exposition format, version 0.0.4.
    std::string prometheusText() const;

    // Latency bucket bounds in seconds; the last bucket (+Inf) is implicit.
    static constexpr std::array<double, 14> kBucketSeconds {
        0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

private:
    // Statuses are counted by their place in this list; anything else as "other".
    static constexpr std::array<int, 26> kStatuses {100, 101, 200, 201, 204, 206, 301, 302, 304, 400, 401, 403, 404,
        405, 406, 409, 413, 415, 416, 422, 429, 431, 500, 501, 502, 503};
    struct RouteCounters
    {
        std::array<std::atomic<std::uint64_t>, kStatuses.size() + 1> byStatus {};
        std::array<std::atomic<std::uint64_t>, kBucketSeconds.size() + 1> byBucket {};
        std::atomic<std::uint64_t> totalMicros {0};
    };

    std::vector<std::string> m_routes;
    std::unique_ptr<RouteCounters[]> m_counters;
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Limit::Count)> m_refusals {};
    std::atomic<long> m_openConnections {0};
    std::atomic<long> m_realtimeSockets {0};
    std::atomic<long> m_realtimeQueuedBytes {0};
    std::atomic<long> m_poolSize {0};
    std::atomic<long> m_poolInUse {0};
    std::atomic<std::uint64_t> m_poolWaits {0};
};

// The process's metrics, or null when --metrics-listen is not set.
ServerMetrics *serverMetrics();
// Called once at start-up, before any thread serves.
void enableServerMetrics(std::vector<std::string> routes);

inline void countRefusal(ServerMetrics::Limit limit)
{
    if (ServerMetrics *metrics = serverMetrics())
        metrics->countRefusal(limit);
}
