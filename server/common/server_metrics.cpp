/*
 * Keeps the counters behind the Prometheus scrape and renders them as text. countRequest and
 * countRefusal turn an event into array slots and add to them, and prometheusText later walks the
 * same arrays to print one block per metric. Both sides use relaxed atomics with no lock, so a
 * scrape taken under load is not one frozen instant: its figures may lie a few requests apart. The
 * object they share lives in g_metrics, which enableServerMetrics must fill before other threads
 * call serverMetrics.
 */
#include "common/server_metrics.h"

#include <algorithm>
#include <cstdio>

namespace {

// A plain pointer, read without a lock. That holds only because it is set before threads serve;
// replacing it later would destroy an object whose raw pointer serverMetrics() has already handed
// out.
std::unique_ptr<ServerMetrics> g_metrics;

// These strings are label values that dashboards match on. Count is the size of the refusal array
// rather than a limit, so it shares the fallback name.
const char *limitName(ServerMetrics::Limit limit)
{
    switch (limit) {
    case ServerMetrics::Limit::SignIn:
        return "sign_in";
    case ServerMetrics::Limit::Refresh:
        return "refresh";
    case ServerMetrics::Limit::CodeGuesses:
        return "code_guesses";
    case ServerMetrics::Limit::RealtimeSockets:
        return "realtime_sockets";
    case ServerMetrics::Limit::Connections:
        return "connections";
    case ServerMetrics::Limit::Count:
        break;
    }
    return "other";
}

// A label value as the exposition format writes it: backslash, quote and newline escaped.
std::string quoted(const std::string &value)
{
    std::string out = "\"";
    for (const char c : value) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c == '\n' ? 'n' : c;
    }
    return out + "\"";
}

// Nine significant digits with trailing zeros dropped, so bucket bounds print as 0.0005, 2.5 and
// 10. The longest such text fits well inside the 32 bytes.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The HELP and TYPE lines of a metric come once, ahead of its samples, so this is called before
// the loop that writes them and not inside it.
void header(std::string &out, const char *name, const char *type, const char *help)
{
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

ServerMetrics::ServerMetrics(std::vector<std::string> routes)
    : m_routes(std::move(routes))
{
    // The order matters: unmatchedRoute() is the last index but one and malformedRoute() the last.
    // Both names must be in the list before the counters are allocated, so that they get slots
    // too.
    m_routes.emplace_back("unmatched");
    m_routes.emplace_back("malformed");
    m_counters = std::make_unique<RouteCounters[]>(m_routes.size());
}

void ServerMetrics::countRequest(std::size_t route, int status, std::chrono::steady_clock::duration took)
{
    // An index past the end is counted as malformed instead of reaching outside the array.
    RouteCounters &counters = m_counters[std::min(route, malformedRoute())];
    const auto known = std::find(kStatuses.begin(), kStatuses.end(), status);
    // A status missing from the list leaves `known` at the end, which gives index 26, the extra
    // "other" slot: 418 lands there, while 200 lands in slot 2.
    counters.byStatus[static_cast<std::size_t>(known - kStatuses.begin())].fetch_add(1, std::memory_order_relaxed);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
    const double seconds = static_cast<double>(micros) / 1e6;
    // The first bound not below the time, so a request of exactly 0.005 s belongs to le="0.005",
    // as Prometheus bounds are inclusive. 3 ms gives index 3 (0.005); 12 s passes all bounds and
    // gives index 14, the +Inf slot.
    const auto bucket = std::lower_bound(kBucketSeconds.begin(), kBucketSeconds.end(), seconds);
    counters.byBucket[static_cast<std::size_t>(bucket - kBucketSeconds.begin())].fetch_add(
        1, std::memory_order_relaxed);
    // A negative duration adds nothing; cast to unsigned it would become a huge sum.
    counters.totalMicros.fetch_add(
        static_cast<std::uint64_t>(std::max<long long>(micros, 0)), std::memory_order_relaxed);
}

void ServerMetrics::countRefusal(Limit limit)
{
    // The limit is the array index, so it must be a real limit: Count is one past the last slot.
    m_refusals[static_cast<std::size_t>(limit)].fetch_add(1, std::memory_order_relaxed);
}

std::string ServerMetrics::prometheusText() const
{
    std::string out;
    out.reserve(8192);
    // "GET /health" becomes method="GET",route="/health". The two names without a space, unmatched
    // and malformed, get an empty method, so the samples carry the same label names throughout.
    const auto routeLabels = [&](std::size_t route) {
        const std::string &name = m_routes[route];
        const auto space = name.find(' ');
        if (space == std::string::npos)
            return "method=\"\",route=" + quoted(name);
        return "method=" + quoted(name.substr(0, space)) + ",route=" + quoted(name.substr(space + 1));
    };

    header(out, "velandra_http_requests_total", "counter", "HTTP requests answered, by route and status.");
    for (std::size_t route = 0; route < m_routes.size(); ++route) {
        for (std::size_t i = 0; i <= kStatuses.size(); ++i) {
            const auto count = m_counters[route].byStatus[i].load(std::memory_order_relaxed);
            // Pairs never seen are left out, as 27 status slots for each route would be mostly
            // zeros. A series therefore first appears with its first request.
            if (count == 0)
                continue;
            const std::string status = i < kStatuses.size() ? std::to_string(kStatuses[i]) : "other";
            out += "velandra_http_requests_total{" + routeLabels(route) + ",status=\"" + status + "\"} "
                + std::to_string(count) + "\n";
        }
    }

    header(out, "velandra_http_request_duration_seconds", "histogram",
        "Time from a request read to its answer handed to the network, by route.");
    for (std::size_t route = 0; route < m_routes.size(); ++route) {
        const RouteCounters &counters = m_counters[route];
        std::uint64_t cumulative = 0;
        // The slots are copied once and both the total and the running sums come from the copy.
        // Reading the atomics twice could make the +Inf bucket differ from the count when a
        // request finishes in between.
        std::array<std::uint64_t, kBucketSeconds.size() + 1> buckets {};
        for (std::size_t i = 0; i < buckets.size(); ++i)
            buckets[i] = counters.byBucket[i].load(std::memory_order_relaxed);
        std::uint64_t total = 0;
        for (const auto count : buckets)
            total += count;
        if (total == 0)
            continue;
        const std::string labels = routeLabels(route);
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            // Stored slots are separate, but the format wants running sums: slots of 2, 0 and 1
            // are written as 2, 2 and 3.
            cumulative += buckets[i];
            const std::string bound = i < kBucketSeconds.size() ? number(kBucketSeconds[i]) : "+Inf";
            out += "velandra_http_request_duration_seconds_bucket{" + labels + ",le=\"" + bound + "\"} "
                + std::to_string(cumulative) + "\n";
        }
        out += "velandra_http_request_duration_seconds_sum{" + labels + "} "
            + number(static_cast<double>(counters.totalMicros.load(std::memory_order_relaxed)) / 1e6) + "\n";
        out += "velandra_http_request_duration_seconds_count{" + labels + "} " + std::to_string(total) + "\n";
    }

    header(out, "velandra_limit_refusals_total", "counter", "Requests and connections refused by a limit.");
    // Zeros are written here, so a limit's series exists before its first refusal.
    for (std::size_t i = 0; i < m_refusals.size(); ++i) {
        out += std::string("velandra_limit_refusals_total{limit=\"") + limitName(static_cast<Limit>(i)) + "\"} "
            + std::to_string(m_refusals[i].load(std::memory_order_relaxed)) + "\n";
    }

    const auto gauge = [&](const char *name, const char *help, long value) {
        header(out, name, "gauge", help);
        out += std::string(name) + " " + std::to_string(value) + "\n";
    };
    gauge("velandra_open_connections", "Open HTTP and realtime connections.",
        m_openConnections.load(std::memory_order_relaxed));
    gauge("velandra_realtime_sockets", "Open realtime (WebSocket) connections.",
        m_realtimeSockets.load(std::memory_order_relaxed));
    gauge("velandra_realtime_queued_bytes", "Bytes of realtime frames waiting for slow clients to read them.",
        m_realtimeQueuedBytes.load(std::memory_order_relaxed));
    gauge("velandra_database_pool_size", "Pooled database connections requests may use (0: SQLite, none pooled).",
        m_poolSize.load(std::memory_order_relaxed));
    gauge("velandra_database_pool_in_use", "Pooled database connections held by a request now.",
        m_poolInUse.load(std::memory_order_relaxed));
    header(out, "velandra_database_pool_waits_total", "counter",
        "Times a request waited because every pooled connection was in use.");
    // Written by hand because the gauge helper would declare the wrong type and narrow the
    // unsigned count to long.
    out += "velandra_database_pool_waits_total " + std::to_string(m_poolWaits.load(std::memory_order_relaxed)) + "\n";
    return out;
}

ServerMetrics *serverMetrics()
{
    return g_metrics.get();
}

void enableServerMetrics(std::vector<std::string> routes)
{
    g_metrics = std::make_unique<ServerMetrics>(std::move(routes));
}
