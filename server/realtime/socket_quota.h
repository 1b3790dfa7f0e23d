#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

// Realtime sockets held per key (an account, a client address) against a cap, so no one
// client can make the server hold an unbounded number of send queues.
class SocketQuota
{
public:
    explicit SocketQuota(std::size_t cap)
        : m_cap(cap)
    { }

    // False, taking nothing, when the key already holds the cap.
    bool tryTake(const std::string &key);
    void give(const std::string &key);

private:
    const std::size_t m_cap;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::size_t> m_held;
};

struct RealtimeQuotas
{
    RealtimeQuotas(std::size_t perUserCap, std::size_t perAddressCap)
        : perUser(perUserCap)
        , perAddress(perAddressCap)
    { }
    SocketQuota perUser;
    SocketQuota perAddress;
};
