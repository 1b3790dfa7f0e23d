#include "realtime/session_watch.h"

#include "common/log.h"

#include <algorithm>

bool SessionWatch::watch(const std::string &sessionId, const std::shared_ptr<SessionEndSubscriber> &subscriber)
{
    std::lock_guard lock(m_mutex);
    m_watchers[sessionId].push_back(subscriber);
    return m_recentlyEnded.count(sessionId) == 0;
}

void SessionWatch::unwatch(const std::string &sessionId, const SessionEndSubscriber *subscriber)
{
    std::lock_guard lock(m_mutex);
    const auto watched = m_watchers.find(sessionId);
    if (watched == m_watchers.end())
        return;
    std::erase_if(watched->second, [subscriber](const std::weak_ptr<SessionEndSubscriber> &candidate) {
        const auto alive = candidate.lock();
        return !alive || alive.get() == subscriber;
    });
    if (!watched->second.empty())
        return;
    m_watchers.erase(watched);
    m_ended.erase(sessionId);
}

void SessionWatch::ended(const std::vector<EndedSession> &sessions)
{
    std::vector<std::pair<std::string, std::shared_ptr<SessionEndSubscriber>>> toTell;
    {
        const std::int64_t now = m_clock.nowMicros();
        std::lock_guard lock(m_mutex);
        forgetOldEnds(now);
        for (const EndedSession &session : sessions) {
            m_recentlyEnded[session.id] = now;
            const auto watched = m_watchers.find(session.id);
            if (watched == m_watchers.end())
                continue;
            m_ended.insert(session.id);
            for (const auto &watcher : watched->second) {
                if (auto alive = watcher.lock())
                    toTell.emplace_back(session.id, std::move(alive));
            }
        }
    }
    // Without m_mutex: a socket ending its channels unwatches them.
    for (const auto &[session, subscriber] : toTell)
        subscriber->sessionEnded(session);
}

void SessionWatch::forgetOldEnds(std::int64_t now)
{
    std::erase_if(m_recentlyEnded, [&](const auto &entry) { return now - entry.second > 2 * m_intervalMicros; });
}

std::set<std::string> SessionWatch::endedAmong(const std::set<std::string> &sessions)
{
    checkIfDue();
    std::set<std::string> ended;
    std::lock_guard lock(m_mutex);
    for (const std::string &session : sessions) {
        if (m_ended.count(session) != 0)
            ended.insert(session);
    }
    return ended;
}

void SessionWatch::checkIfDue()
{
    std::vector<std::string> watched;
    {
        const std::int64_t now = m_clock.nowMicros();
        std::lock_guard lock(m_mutex);
        if (m_checking || now < m_nextCheck)
            return;
        m_checking = true;
        m_nextCheck = now + m_intervalMicros;
        forgetOldEnds(now);
        watched.reserve(m_watchers.size());
        for (const auto &[session, watchers] : m_watchers)
            watched.push_back(session);
    }
    std::set<std::string> open;
    bool checked = true;
    try {
        open = m_storage.sessions.stillOpen(watched);
    } catch (const std::exception &e) {
        logError(std::string("realtime: cannot check sessions: ") + e.what());
        checked = false;
    }
    std::lock_guard lock(m_mutex);
    m_checking = false;
    if (!checked)
        return;
    // Only what was asked: a session watched since the check began is not known to be ended.
    for (const std::string &session : watched) {
        if (open.count(session) == 0 && m_watchers.count(session) != 0)
            m_ended.insert(session);
    }
}
