/*
 * Holds the last breach results in memory and emits changed() once they have been replaced or
 * dropped.
 */
#include "app/state/breach_check_cache.h"

void BreachCheckCache::update(QList<BreachCheckOutcome> results)
{
    m_results = std::move(results);
    emit changed();
}

void BreachCheckCache::clear()
{
    if (!m_results)
        return;
    m_results.reset();
    emit changed();
}
