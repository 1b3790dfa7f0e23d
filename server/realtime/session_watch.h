#pragma once

#include "common/clock.h"
#include "store/session_end.h"
#include "store/storage.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Told when a session one of its channels stands for has ended.
class SessionEndSubscriber
{
public:
    virtual ~SessionEndSubscriber() = default;
    // Called with no lock of the watch held; should end the session's channels at once.
    virtual void sessionEnded(const std::string &sessionId) = 0;
};

// Which sign-in sessions of the realtime channels have ended (a sign-out, a password
// change, a disabled or deleted account, maybe on another instance). The storage tells it
// as sessions end (`ended`), and it tells the sockets watching them at once. As a safety
// net, the sessions of every socket are also checked together, in one storage round at
// most once per interval: checked socket by socket, thousands of idle sockets kept the
// storage and the server's threads busy.
class SessionWatch
{
public:
    SessionWatch(Storage &storage, const Clock &clock, std::int64_t intervalMicros)
        : m_storage(storage)
        , m_clock(clock)
        , m_intervalMicros(intervalMicros)
    { }

    // A socket watches each session its channels stand for, once per socket. False when
    // the session had already ended (its end was told while the socket was joining).
    bool watch(const std::string &sessionId, const std::shared_ptr<SessionEndSubscriber> &subscriber);
    void unwatch(const std::string &sessionId, const SessionEndSubscriber *subscriber);
    // The storage's word that these sessions ended: their sockets are told before it returns.
    void ended(const std::vector<EndedSession> &sessions);
    // The safety net: when a check is due and no other caller is making it, asks the
    // storage which watched sessions still exist and tells the sockets of the others, as
    // `ended` does. Otherwise returns at once, so every socket may call it on each tick.
    // Reads the storage: call without locks held.
    void checkWhenDue();

private:
    void forgetOldEnds(std::int64_t now);

    Storage &m_storage;
    const Clock &m_clock;
    const std::int64_t m_intervalMicros;
    std::mutex m_mutex;
    // session id -> the sockets watching it
    std::unordered_map<std::string, std::vector<std::weak_ptr<SessionEndSubscriber>>> m_watchers;
    // Told ended, with when: a join that checked its token just before the end was told
    // learns it when it starts watching. Kept two intervals, as the check covers the rest.
    std::unordered_map<std::string, std::int64_t> m_recentlyEnded;
    std::int64_t m_nextCheck = 0;
    bool m_checking = false;
};
