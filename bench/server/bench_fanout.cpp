// Realtime fan-out latency: N subscribers (separate WebSocket connections on loopback)
// follow one user's rows; one insert through REST; the time until every subscriber holds
// the event. Repeated inserts give p50 and p99 for each N. The reference, measured in the
// same run, is the same insert with one subscriber; figures go to bench/README.md.
//
// Usage: bench_fanout [--database postgres://...] [--inserts K] [N ...]   (default 10 100 1000)
#include "support/api_client.h"
#include "support/phoenix_client.h"
#include "support/server_process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Figures
{
    double p50Ms;
    double p99Ms;
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

Figures measure(const ServerProcess &server, const TestUser &user, std::size_t subscribers, int inserts)
{
    const ApiClient api(server);
    const json bindings = json::array({changesBinding("passwords", "uid=eq." + user.id)});
    std::vector<std::unique_ptr<PhoenixClient>> clients;
    for (std::size_t i = 0; i < subscribers; ++i) {
        auto client = std::make_unique<PhoenixClient>(server, "2.0.0");
        const std::string ref = client->join("realtime:vault", bindings, user.accessToken);
        if (!client->untilReply(ref) || !client->next())
            throw std::runtime_error("a subscriber could not join");
        clients.push_back(std::move(client));
    }
    const json row {{"username", "v3:600000:AAAA:BBBB:CCCC"}, {"provider", "v3:600000:AAAA:BBBB:CCCC"},
        {"password", "v3:600000:AAAA:BBBB:CCCC"}, {"notes", "v3:600000:AAAA:BBBB:CCCC"},
        {"category", "v3:600000:AAAA:BBBB:CCCC"}};
    std::vector<double> millis;
    for (int i = 0; i < inserts; ++i) {
        const auto start = Clock::now();
        if (api.call("POST", "/rest/v1/passwords", row, user.accessToken).status != 201)
            throw std::runtime_error("insert failed");
        for (auto &client : clients) {
            if (!client->untilChangeOn("realtime:vault", std::chrono::seconds(30)))
                throw std::runtime_error("a subscriber missed the event");
        }
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return {percentile(millis, 0.5), percentile(millis, 0.99)};
}
} // namespace

int run(int argc, char *argv[])
{
    // Every subscriber is the same account from the same address: lift the caps meant for real clients.
    std::vector<std::string> serverArgs {"--threads", "2", "--realtime-queue-frames", "100000",
        "--realtime-sockets-per-user", "100000", "--realtime-sockets-per-address", "100000"};
    std::vector<std::size_t> counts;
    int inserts = 50;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--database" && i + 1 < argc)
            serverArgs.insert(serverArgs.end(), {"--database", argv[++i]});
        else if (arg == "--inserts" && i + 1 < argc)
            inserts = std::stoi(argv[++i]);
        else
            counts.push_back(std::stoul(arg));
    }
    if (counts.empty())
        counts = {10, 100, 1000};
    // Each subscriber holds a socket here and one in the server (a child, which inherits this).
    rlimit files {};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    ServerProcess server(serverArgs);
    const TestUser user = signUpConfirmed(server, "fanout@example.org");
    const Figures reference = measure(server, user, 1, inserts);
    std::printf("engine: %s, %d inserts per row\n", server.databaseUrl().empty() ? "SQLite" : "PostgreSQL", inserts);
    std::printf("| subscribers | p50 | p99 | p50 vs 1 subscriber |\n|---|---|---|---|\n");
    std::printf("| 1 (reference) | %.2f ms | %.2f ms | 1 |\n", reference.p50Ms, reference.p99Ms);
    for (std::size_t n : counts) {
        const Figures figures = measure(server, user, n, inserts);
        std::printf(
            "| %zu | %.2f ms | %.2f ms | %.1f |\n", n, figures.p50Ms, figures.p99Ms, figures.p50Ms / reference.p50Ms);
    }
    return 0;
}

int main(int argc, char *argv[])
{
    // Unwinding ends the child server and removes its data folder.
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_fanout: %s\n", e.what());
        return 1;
    }
}
