/*
 * Counts places held per key under one mutex; each successful tryTake needs one matching give to
 * free its place again.
 */
#include "realtime/socket_quota.h"

bool SocketQuota::tryTake(const std::string &key)
{
    std::lock_guard lock(m_mutex);
    std::size_t &held = m_held[key];
    if (held >= m_cap)
        return false;
    ++held;
    return true;
}

void SocketQuota::give(const std::string &key)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_held.find(key);
    if (it != m_held.end() && --it->second == 0)
        m_held.erase(it); // keys do not pile up
}
