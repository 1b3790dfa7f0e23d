/*
 * Keeps, under one mutex, which subscribers watch which session and which sessions ended lately,
 * and turns each end into calls on the watching subscribers. Ends arrive directly through ended,
 * or from the periodic storage check, which passes the sessions it finds missing down the same
 * path. The mutex covers only the maps and the check's schedule: storage reads and subscriber
 * calls happen after it is released.
 */
#include "realtime/session_watch.h"

#include "common/log.h"

#include <algorithm>
#include <set>

bool SessionWatch::watch(const std::string &sessionId, const std::shared_ptr<SessionEndSubscriber> &subscriber)
{
    std::lock_guard lock(m_mutex);
    // Registering and looking for a recent end share one lock, so an end is either seen here or
    // finds this watcher. On false the entry still stays until unwatch.
    m_watchers[sessionId].push_back(subscriber);
    return m_recentlyEnded.count(sessionId) == 0;
}

void SessionWatch::unwatch(const std::string &sessionId, const SessionEndSubscriber *subscriber)
{
    std::lock_guard lock(m_mutex);
    const auto watched = m_watchers.find(sessionId);
    if (watched == m_watchers.end())
        return;
    // Entries whose socket is already gone are swept out along with the caller's.
    std::erase_if(watched->second, [subscriber](const std::weak_ptr<SessionEndSubscriber> &candidate) {
        const auto alive = candidate.lock();
        return !alive || alive.get() == subscriber;
    });
    if (watched->second.empty())
        m_watchers.erase(watched);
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
            for (const auto &watcher : watched->second) {
                // The strong reference keeps the subscriber alive until its call below, after the
                // lock is gone.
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
    // With an interval of 30 s, an end noted at 100 s is dropped once the clock passes 160 s.
    std::erase_if(m_recentlyEnded, [&](const auto &entry) { return now - entry.second > 2 * m_intervalMicros; });
}

void SessionWatch::checkWhenDue()
{
    std::vector<std::string> watched;
    {
        const std::int64_t now = m_clock.nowMicros();
        std::lock_guard lock(m_mutex);
        // The flag keeps a second caller out when a storage read outlasts the interval. The next
        // time is set before the read, so a failed check also waits a full interval.
        if (m_checking || now < m_nextCheck)
            return;
        m_checking = true;
        m_nextCheck = now + m_intervalMicros;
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
    {
        std::lock_guard lock(m_mutex);
        m_checking = false;
    }
    if (!checked)
        return;
    // Only what was asked: each existed when it was watched, so missing now means ended.
    std::vector<EndedSession> gone;
    for (std::string &session : watched) {
        if (open.count(session) == 0)
            gone.push_back({std::move(session), {}});
    }
    if (!gone.empty())
        ended(gone);
}
