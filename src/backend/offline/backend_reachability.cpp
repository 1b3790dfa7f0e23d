/*
 * Holds the offline state and emits changed() only on a real difference, so repeated failures or
 * successes do not make listeners refresh.
 */
#include "backend/offline/backend_reachability.h"

void BackendReachability::markUnreachable(const std::optional<QDateTime> &lastSync)
{
    if (m_offline && m_lastSync == lastSync)
        return;
    m_offline = true;
    m_lastSync = lastSync;
    emit changed();
}

void BackendReachability::markReachable()
{
    if (!m_offline)
        return;
    m_offline = false;
    m_nextAttempt.reset();
    emit changed();
}

void BackendReachability::setNextAttempt(const std::optional<QDateTime> &at)
{
    if (m_nextAttempt == at)
        return;
    m_nextAttempt = at;
    // While online the new time is stored without a signal.
    if (m_offline)
        emit changed();
}
