#pragma once

// What the fan-out loads share: subscribers that join a user's vault channel, writes timed
// until every one of the writer's subscribers holds the event, and the server's memory.
#include "support/api_client.h"
#include "support/phoenix_client.h"
#include "support/server_process.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using Subscribers = std::vector<std::unique_ptr<PhoenixClient>>;

struct Figures
{
    double p50Ms = 0;
    double p99Ms = 0;
    // CPU time per write of the subscribers' server and of this process (the clients' reads):
    // the steadier figures on a busy machine, and what the wall time is made of on an idle one.
    double serverCpuMs = 0;
    double clientsCpuMs = 0;
};

// Counts the CPU time the server and this process use from its creation on.
class CpuMeter
{
public:
    explicit CpuMeter(pid_t server);
    // p50 and p99 of the times (nearest rank), with the CPU time used so far spread over them.
    Figures figures(std::vector<double> millis) const;

private:
    pid_t m_server;
    double m_serverStart;
    double m_clientsStart;
};

// One device following the user's passwords on "realtime:vault", joined and subscribed.
std::unique_ptr<PhoenixClient> joinedDevice(const ServerProcess &server, const TestUser &user);
Subscribers joinedDevices(const ServerProcess &server, const TestUser &user, std::size_t count);

// One insert of a vault-sized row through `writer`, timed from the request until every
// subscriber has read its event; throws when one misses it.
double timedWrite(const ServerProcess &writer, const TestUser &user, Subscribers &subscribers);
// `serving`: the instance the subscribers are connected to, whose CPU time is counted.
Figures timedWrites(const ServerProcess &writer, const TestUser &user, Subscribers &subscribers, int inserts,
    const ServerProcess *serving = nullptr);

// Signs up and confirms `count` users named <prefix><i>@example.org, emptying the outbox
// as it goes (the test helper reads the newest mail; thousands would slow it down).
std::vector<TestUser> signUpUsers(const ServerProcess &server, const std::string &prefix, std::size_t count);

// The server's resident set, from /proc.
std::size_t residentKib(pid_t pid);

// Lets this process (and the server it starts) hold as many descriptors as the system allows.
void raiseDescriptorLimit();

using BenchClock = std::chrono::steady_clock;
double millisSince(BenchClock::time_point start);
