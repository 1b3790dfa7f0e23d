// Realtime fan-out latency on loopback, each figure against a reference of the same run.
//
//   bench_fanout [one-user] [N ...]     N subscribers (default 10 100 1000) of one user,
//       against the same insert with one subscriber.
//   bench_fanout many-users             10,000 idle subscribers of 5,000 users (one to three
//       devices each): time to accept and join them all, the server's memory per idle
//       connection and its idle CPU; then inserts by a few users, each timed until every
//       device of its owner holds it, against one subscriber alone on the same server (after
//       the sign-ups, before the crowd came); then every socket is read to check that no one
//       got a stranger's row.
//       With --instances 2 (PostgreSQL) the devices alternate between two instances of one
//       database and the writes go through the first; --source-addresses A spreads the
//       sockets over A addresses of 127.0.0.0/8, past one address's ephemeral ports
//       (100,000 sockets: --users 50000 --subscribers 100000 --source-addresses 400, where
//       the hard limit on open files allows a quarter of a million per process).
//   bench_fanout two-instances [N ...]  (PostgreSQL) the writer on one instance, N devices
//       on a second instance of the same database, against the devices on the writer's own.
//
// Each row also gives the CPU time the server serving the subscribers spent per write
// (the steadier figure on a busy machine). Options: --database postgres://... (default
// SQLite), --inserts K (default 50),
// --users U, --subscribers S, --writers W (many-users: 5000, 10000, 5).
#include "fanout_load.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {
using json = nlohmann::json;

struct Options
{
    std::string load = "one-user";
    std::vector<std::string> serverArgs;
    std::string database;
    int inserts = 50;
    std::size_t users = 5000;
    std::size_t subscribers = 10000;
    std::size_t writers = 5;
    std::size_t instances = 1;
    std::uint32_t sourceAddresses = 0;
    std::vector<std::size_t> counts;
};

const char *engineName(const Options &options)
{
    return options.database.empty() ? "SQLite" : "PostgreSQL";
}

// `joinMs` < 0: the table has no join column.
void printRow(const char *label, std::size_t n, const Figures &figures, const Figures &reference, double joinMs = -1)
{
    std::printf("| %s | %zu | %.2f ms | %.2f ms | %.2f | %.2f ms | %.2f ms |", label, n, figures.p50Ms, figures.p99Ms,
        figures.p99Ms / reference.p99Ms, figures.serverCpuMs, figures.clientsCpuMs);
    if (joinMs >= 0)
        std::printf(" %.2f ms |", joinMs);
    std::printf("\n");
}

// The devices joined one after another, as the app's do, and the mean time a join took
// (upgrade, join reply and subscription notice).
Subscribers timedJoins(const ServerProcess &server, const TestUser &user, std::size_t n, double &joinMs)
{
    const auto start = BenchClock::now();
    auto devices = joinedDevices(server, user, n);
    joinMs = millisSince(start) / static_cast<double>(n);
    return devices;
}

void oneUser(const Options &options)
{
    ServerProcess server(options.serverArgs);
    const TestUser user = signUpConfirmed(server, "fanout@example.org");
    double joinMs = 0;
    auto alone = timedJoins(server, user, 1, joinMs);
    const Figures reference = timedWrites(server, user, alone, options.inserts);
    alone.clear();
    std::printf("one user, %s, %d inserts per row\n", engineName(options), options.inserts);
    std::printf("| | subscribers | p50 | p99 | p99 vs 1 subscriber | server CPU per write | clients' CPU per write "
                "| join, mean |\n|---|---|---|---|---|---|---|---|\n");
    printRow("reference", 1, reference, reference, joinMs);
    for (std::size_t n : options.counts) {
        auto devices = timedJoins(server, user, n, joinMs);
        printRow("one user", n, timedWrites(server, user, devices, options.inserts), reference, joinMs);
    }
}

// A second instance's settings: the first one's without --database and its URL, which
// secondInstance() adds back as the first one's.
std::vector<std::string> withoutDatabase(std::vector<std::string> args)
{
    if (const auto database = std::find(args.begin(), args.end(), "--database"); database != args.end())
        args.erase(database, database + 2);
    return args;
}

void twoInstances(const Options &options)
{
    if (options.database.empty())
        throw std::runtime_error("two instances share a PostgreSQL database: pass --database");
    ServerProcess one(options.serverArgs);
    TempDir secondData;
    const auto two = secondInstance(one, secondData, withoutDatabase(options.serverArgs));
    const TestUser user = signUpConfirmed(one, "fanout@example.org");
    std::printf("two instances, PostgreSQL, %d inserts per row, writes through instance one\n", options.inserts);
    std::printf("| devices on | subscribers | p50 | p99 | p99 vs same instance | CPU per write of the devices' "
                "instance | clients' CPU per write |\n|---|---|---|---|---|---|---|\n");
    for (std::size_t n : options.counts) {
        auto near = joinedDevices(one, user, n);
        const Figures same = timedWrites(one, user, near, options.inserts);
        near.clear();
        auto far = joinedDevices(*two, user, n);
        const Figures other = timedWrites(one, user, far, options.inserts, two.get());
        printRow("the writer's instance", n, same, same);
        printRow("the other instance", n, other, same);
    }
}

// One to three devices per user, `total` in all.
std::vector<std::size_t> devicesPerUser(std::size_t users, std::size_t total)
{
    std::vector<std::size_t> counts(users);
    std::size_t sum = 0;
    for (std::size_t i = 0; i < users; ++i)
        sum += counts[i] = 1 + i % 3;
    for (std::size_t i = 0; sum < total && i < users; ++i) {
        for (; counts[i] < 3 && sum < total; ++sum)
            ++counts[i];
    }
    for (std::size_t i = 0; sum > total && i < users; ++i) {
        for (; counts[i] > 1 && sum > total; --sum)
            --counts[i];
    }
    if (sum != total)
        throw std::runtime_error("that many subscribers do not fit one to three per user");
    return counts;
}

// A heartbeat on every socket, as clients send every 25 s or so; without one the server
// drops a socket after a minute of silence. The replies are read with the stream later.
// All at once is not what 10,000 clients do (theirs are spread over 25 s): the server is
// given time to answer them before anything is measured.
void heartbeat(std::vector<Subscribers> &devices)
{
    for (auto &ofUser : devices) {
        for (auto &device : ofUser)
            device->push("phoenix", "heartbeat", json::object());
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
}

void manyUsers(const Options &options)
{
    auto args = options.serverArgs;
    args.insert(args.end(), {"--max-connections", std::to_string(options.subscribers + 1000)});
    ServerProcess server(args);
    if (options.instances > 2 || (options.instances == 2 && options.database.empty()))
        throw std::runtime_error("--instances 2 needs --database (two instances share PostgreSQL)");
    TempDir secondData;
    const auto second = options.instances == 2 ? secondInstance(server, secondData, withoutDatabase(args)) : nullptr;
    // Device d of user i: on instance (i + d) % 2, so a writer's devices sit on both.
    const auto instanceFor = [&](std::size_t i, std::size_t d) -> const ServerProcess & {
        return second && (i + d) % 2 == 1 ? *second : server;
    };
    const auto residentOfAll = [&] { return residentKib(server.pid()) + (second ? residentKib(second->pid()) : 0); };
    spreadWsClientSources(options.sourceAddresses);
    std::printf("many users, %s%s: %zu subscribers of %zu users, %d inserts by %zu users\n", engineName(options),
        second ? ", two instances" : "", options.subscribers, options.users, options.inserts, options.writers);

    auto start = BenchClock::now();
    const std::vector<TestUser> users = signUpUsers(server, "user", options.users);
    std::printf("signed up %zu users in %.1f s\n", users.size(), millisSince(start) / 1000);
    const auto counts = devicesPerUser(users.size(), options.subscribers);

    // The reference: the same server and database, one subscriber and no one else connected.
    const TestUser loner = signUpConfirmed(server, "reference@example.org");
    auto alone = joinedDevices(server, loner, 1);
    const Figures reference = timedWrites(server, loner, alone, options.inserts);
    alone.clear();

    std::this_thread::sleep_for(std::chrono::seconds(2)); // let the sign-ups' memory settle
    const std::size_t rssBefore = residentOfAll();
    std::vector<Subscribers> devices(users.size());
    start = BenchClock::now();
    for (std::size_t i = 0; i < users.size(); ++i) {
        for (std::size_t d = 0; d < counts[i]; ++d)
            devices[i].push_back(std::make_unique<PhoenixClient>(instanceFor(i, d), "2.0.0"));
    }
    const double acceptMs = millisSince(start);
    start = BenchClock::now();
    std::vector<std::vector<std::string>> refs(users.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
        for (auto &device : devices[i])
            refs[i].push_back(device->join("realtime:vault",
                json::array({changesBinding("passwords", "uid=eq." + users[i].id)}), users[i].accessToken));
    }
    for (std::size_t i = 0; i < users.size(); ++i) {
        for (std::size_t d = 0; d < devices[i].size(); ++d) {
            if (!devices[i][d]->untilReply(refs[i][d]) || !devices[i][d]->next())
                throw std::runtime_error("a subscriber could not join");
        }
    }
    const double joinMs = millisSince(start);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::size_t rssAfter = residentOfAll();
    std::printf("upgraded %zu sockets in %.2f s (one after another), joined them all in %.2f s (pipelined)\n",
        options.subscribers, acceptMs / 1000, joinMs / 1000);
    std::printf("server resident set: %zu KiB before, %zu KiB with every socket joined: %.1f KiB per connection\n",
        rssBefore, rssAfter, static_cast<double>(rssAfter - rssBefore) / static_cast<double>(options.subscribers));

    heartbeat(devices);
    const auto cpuOfAll
        = [&] { return processCpuSeconds(server.pid()) + (second ? processCpuSeconds(second->pid()) : 0); };
    const double idleCpuBefore = cpuOfAll();
    start = BenchClock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::printf("server CPU while they idle: %.1f %% of one core%s\n",
        100 * (cpuOfAll() - idleCpuBefore) / (millisSince(start) / 1000), second ? " (both instances)" : "");

    // The writers: users with three devices, spread over the list.
    std::vector<std::size_t> writers;
    for (std::size_t i = 0; writers.size() < options.writers && i < users.size(); i += users.size() / options.writers) {
        std::size_t w = i;
        while (w < users.size() && counts[w] != 3)
            ++w;
        if (w < users.size())
            writers.push_back(w);
    }
    heartbeat(devices);
    std::vector<std::size_t> writesBy(users.size());
    std::vector<double> millis;
    const CpuMeter meter(server.pid());
    auto lastHeartbeat = BenchClock::now();
    for (int k = 0; k < options.inserts; ++k) {
        const std::size_t w = writers[static_cast<std::size_t>(k) % writers.size()];
        millis.push_back(timedWrite(server, users[w], devices[w]));
        ++writesBy[w];
        if (millisSince(lastHeartbeat) > 20000) {
            heartbeat(devices);
            lastHeartbeat = BenchClock::now();
        }
    }
    const Figures crowd = meter.figures(millis);
    std::printf("| | subscribers connected | p50 | p99 | p99 vs reference | server CPU per write | clients' CPU per "
                "write |\n|---|---|---|---|---|---|---|\n");
    printRow("reference: one subscriber, no one else connected", 1, reference, reference);
    printRow("a writer's 3 devices among the crowd", options.subscribers, crowd, reference);

    // Every socket, read up to a heartbeat's reply. The writers' devices read their own
    // changes while being timed, so a change frame still there went where it should not.
    std::size_t unread = 0;
    std::size_t strangers = 0;
    for (std::size_t i = 0; i < users.size(); ++i) {
        for (auto &device : devices[i]) {
            for (const PhoenixFrame &frame : device->drain()) {
                if (frame.event != "postgres_changes")
                    continue;
                ++unread;
                if (frame.payload["data"]["record"]["uid"] != users[i].id)
                    ++strangers;
            }
        }
    }
    std::printf("then, on all %zu sockets: %zu change frames beyond the timed ones, %zu of them another user's row\n",
        options.subscribers, unread, strangers);
}

Options parse(int argc, char *argv[])
{
    // Every subscriber comes from the same address: lift that cap, meant for real clients.
    Options options;
    options.serverArgs = {"--threads", "2", "--realtime-sockets-per-address", "100000"};
    int i = 1;
    if (argc > 1 && argv[1][0] != '-' && !std::isdigit(static_cast<unsigned char>(argv[1][0])))
        options.load = argv[i++];
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--database" && hasValue)
            options.database = argv[++i];
        else if (arg == "--inserts" && hasValue)
            options.inserts = std::stoi(argv[++i]);
        else if (arg == "--users" && hasValue)
            options.users = std::stoul(argv[++i]);
        else if (arg == "--subscribers" && hasValue)
            options.subscribers = std::stoul(argv[++i]);
        else if (arg == "--writers" && hasValue)
            options.writers = std::stoul(argv[++i]);
        else if (arg == "--instances" && hasValue)
            options.instances = std::stoul(argv[++i]);
        else if (arg == "--source-addresses" && hasValue)
            options.sourceAddresses = static_cast<std::uint32_t>(std::stoul(argv[++i]));
        else
            options.counts.push_back(std::stoul(arg));
    }
    if (options.load != "many-users") {
        // Every subscriber is the same account: lift the per-user cap and the queue's too,
        // and the connection cap above the largest N.
        options.serverArgs.insert(options.serverArgs.end(),
            {"--realtime-sockets-per-user", "100000", "--realtime-queue-frames", "100000", "--max-connections",
                "20000"});
    }
    if (!options.database.empty())
        options.serverArgs.insert(options.serverArgs.end(), {"--database", options.database});
    if (options.counts.empty())
        options.counts = options.load == "two-instances" ? std::vector<std::size_t> {1, 1000}
                                                         : std::vector<std::size_t> {10, 100, 1000};
    return options;
}
} // namespace

int main(int argc, char *argv[])
{
    // Unwinding ends the child servers and removes their data folders.
    try {
        const Options options = parse(argc, argv);
        raiseDescriptorLimit();
        if (options.load == "one-user")
            oneUser(options);
        else if (options.load == "many-users")
            manyUsers(options);
        else if (options.load == "two-instances")
            twoInstances(options);
        else
            throw std::runtime_error("unknown load " + options.load);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_fanout: %s\n", e.what());
        return 1;
    }
}
