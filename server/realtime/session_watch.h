#pragma once

#include "common/clock.h"
#include "store/storage.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

// Which sign-in sessions of the realtime channels have ended (a sign-out, a password
// change, a deleted account, maybe on another instance). The sessions of every socket
// are checked together, in one storage round at most once per interval: checked socket by
// socket, thousands of idle sockets kept the storage and the server's threads busy.
class SessionWatch
{
public:
    SessionWatch(Storage &storage, const Clock &clock, std::int64_t intervalMicros)
        : m_storage(storage)
        , m_clock(clock)
        , m_intervalMicros(intervalMicros)
    { }

    // A socket watches each session its channels stand for, once per socket.
    void watch(const std::string &sessionId);
    void unwatch(const std::string &sessionId);
    // Of these sessions, the ones the latest check found ended; checks first when a check
    // is due and no other caller is making it. Reads the storage: call without locks held.
    std::set<std::string> endedAmong(const std::set<std::string> &sessions);

private:
    void checkIfDue();

    Storage &m_storage;
    const Clock &m_clock;
    const std::int64_t m_intervalMicros;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::size_t> m_watchers; // session id -> sockets watching it
    std::set<std::string> m_ended;
    std::int64_t m_nextCheck = 0;
    bool m_checking = false;
};
