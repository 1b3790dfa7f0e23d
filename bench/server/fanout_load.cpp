/*
 * Measures how long a write takes to reach a user's connected subscribers, and what CPU time and
 * memory that costs. A load raises the descriptor limit before it starts the server, since a child
 * inherits the limit only at its start, then signs up users and joins their devices. The timed
 * writes then insert one row at a time and wait for each subscriber to read the event before the
 * next insert. A CPU meter created ahead of the first write turns the collected times into
 * percentiles and per-write CPU costs.
 */
#include "fanout_load.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace {
using json = nlohmann::json;

const json kRow {{"username", "v3:600000:AAAA:BBBB:CCCC"}, {"provider", "v3:600000:AAAA:BBBB:CCCC"},
    {"password", "v3:600000:AAAA:BBBB:CCCC"}, {"notes", "v3:600000:AAAA:BBBB:CCCC"},
    {"category", "v3:600000:AAAA:BBBB:CCCC"}};
} // namespace

CpuMeter::CpuMeter(pid_t server)
    : m_server(server)
    , m_serverStart(processCpuSeconds(server))
    , m_clientsStart(processCpuSeconds(::getpid()))
{ }

// Takes the times by value because it sorts them. There must be at least one, as the count is a
// divisor and the last index is derived from it.
Figures CpuMeter::figures(std::vector<double> millis) const
{
    const double writes = static_cast<double>(millis.size());
    const double serverMs = 1000 * (processCpuSeconds(m_server) - m_serverStart) / writes;
    const double clientsMs = 1000 * (processCpuSeconds(::getpid()) - m_clientsStart) / writes;
    std::sort(millis.begin(), millis.end());
    const auto at = [&millis](double p) {
        // Adding 0.5 before the cast rounds to the nearest index: with 200 times, p99 gives 0.99 *
        // 199 + 0.5 = 197.51, so index 197.
        return millis[static_cast<std::size_t>(p * static_cast<double>(millis.size() - 1) + 0.5)];
    };
    return {at(0.5), at(0.99), serverMs, clientsMs};
}

std::unique_ptr<PhoenixClient> joinedDevice(const ServerProcess &server, const TestUser &user)
{
    auto client = std::make_unique<PhoenixClient>(server, "2.0.0");
    const std::string ref = client->join(
        "realtime:vault", json::array({changesBinding("passwords", "uid=eq." + user.id)}), user.accessToken);
    // The join's reply is not enough: one further message is read off before the device counts as
    // joined.
    if (!client->untilReply(ref) || !client->next())
        throw std::runtime_error("a subscriber could not join");
    return client;
}

Subscribers joinedDevices(const ServerProcess &server, const TestUser &user, std::size_t count)
{
    Subscribers devices;
    for (std::size_t i = 0; i < count; ++i)
        devices.push_back(joinedDevice(server, user));
    return devices;
}

double timedWrite(const ServerProcess &writer, const TestUser &user, Subscribers &subscribers)
{
    const ApiClient api(writer);
    const auto start = BenchClock::now();
    if (api.call("POST", "/rest/v1/passwords", kRow, user.accessToken).status != 201)
        throw std::runtime_error("insert failed");
    // Waiting in turn still times the slowest subscriber, whatever its position. The 30 s limit
    // applies to each wait, not to the whole write.
    for (auto &subscriber : subscribers) {
        if (!subscriber->untilChangeOn("realtime:vault", std::chrono::seconds(30)))
            throw std::runtime_error("a subscriber missed the event");
    }
    return millisSince(start);
}

Figures timedWrites(const ServerProcess &writer, const TestUser &user, Subscribers &subscribers, int inserts,
    const ServerProcess *serving)
{
    const CpuMeter meter((serving ? *serving : writer).pid());
    std::vector<double> millis;
    auto lastHeartbeat = BenchClock::now();
    for (int i = 0; i < inserts; ++i) {
        // Heartbeats go out between writes, so they stay out of the wall times, though the meter
        // still counts their CPU time.
        millis.push_back(timedWrite(writer, user, subscribers));
        // The server drops a socket silent for a minute; clients send a heartbeat every 25 s.
        if (millisSince(lastHeartbeat) > 20000) {
            for (auto &subscriber : subscribers)
                subscriber->push("phoenix", "heartbeat", nlohmann::json::object());
            lastHeartbeat = BenchClock::now();
        }
    }
    return meter.figures(std::move(millis));
}

std::vector<TestUser> signUpUsers(const ServerProcess &server, const std::string &prefix, std::size_t count)
{
    std::vector<TestUser> users;
    users.reserve(count);
    const auto outbox = std::filesystem::path(server.dataDir()) / "outbox";
    for (std::size_t i = 0; i < count; ++i) {
        users.push_back(signUpConfirmed(server, prefix + std::to_string(i) + "@example.org"));
        // Empties the whole outbox, not just this user's mail.
        for (const auto &mail : std::filesystem::directory_iterator(outbox))
            std::filesystem::remove(mail.path());
    }
    return users;
}

std::size_t residentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Skips the six characters of the label; stoul then passes over the padding and stops at
        // the unit. A process that is gone yields 0.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6));
    }
    return 0;
}

void raiseDescriptorLimit()
{
    // Each subscriber holds a socket here and one in the server (a child, which inherits this).
    // Run as root, the bench lifts the hard limit too (a quarter of a million, for the
    // 100,000-socket load); otherwise it takes what the hard limit allows.
    rlimit files {};
    getrlimit(RLIMIT_NOFILE, &files);
    // The maximum keeps a hard limit already above 250000 from being lowered.
    const rlimit wanted {std::max<rlim_t>(files.rlim_max, 250000), std::max<rlim_t>(files.rlim_max, 250000)};
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0) {
        // A refused request changes nothing, so only the soft limit is raised, up to the existing
        // hard one: with a hard limit of 4096, the process ends up with 4096.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

double millisSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}
