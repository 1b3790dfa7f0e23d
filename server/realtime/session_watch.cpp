/*
 * Counts how many sockets watch each session id and keeps the set of watched sessions that a
 * storage check found no longer open. A call to endedAmong runs that check first if it is due,
 * then answers from the set, so between checks it repeats the last result. The mutex guards this
 * shared state and is released while the storage is queried.
 */
#include "realtime/session_watch.h"

#include "common/log.h"

#include <vector>

void SessionWatch::watch(const std::string &sessionId)
{
    std::lock_guard lock(m_mutex);
    ++m_watchers[sessionId];
}

void SessionWatch::unwatch(const std::string &sessionId)
{
    std::lock_guard lock(m_mutex);
    const auto watched = m_watchers.find(sessionId);
    // The count drops in this test: with two watchers the first call leaves 1 and returns, the
    // second reaches 0 and forgets the session.
    if (watched == m_watchers.end() || --watched->second != 0)
        return;
    m_watchers.erase(watched);
    m_ended.erase(sessionId);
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
        // Set before the query, so a failed check also waits a full interval.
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
    std::lock_guard lock(m_mutex);
    m_checking = false;
    if (!checked)
        return;
    // Only what was asked: a session watched since the check began is not known to be ended.
    for (const std::string &session : watched) {
        // A session whose last watcher left during the query gets no mark, since its unwatch has
        // already run.
        if (open.count(session) == 0 && m_watchers.count(session) != 0)
            m_ended.insert(session);
    }
}
