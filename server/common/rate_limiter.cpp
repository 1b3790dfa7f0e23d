/*
 * Limits requests per key with token buckets that are refilled from the elapsed time whenever they
 * are touched, so no timer is needed. The map and its buckets are used only under the mutex that
 * allow holds.
 */
#include "common/rate_limiter.h"

#include <algorithm>

namespace {
constexpr std::size_t kKeysBeforeCleanup = 10000;
}

RateLimiter::RateLimiter(const Clock &clock, unsigned capacity, unsigned windowSeconds)
    : m_clock(clock)
    , m_capacity(capacity)
    , m_windowMicros(std::int64_t {windowSeconds} * 1000000)
    , m_fullUnits(m_capacity * m_windowMicros)
{ }

void RateLimiter::refill(Bucket &bucket, std::int64_t now) const
{
    // A clock that steps back adds nothing. Capping the time at one window keeps the product below
    // from exceeding a full bucket.
    const auto elapsed = std::max<std::int64_t>(0, now - bucket.updatedMicros);
    bucket.units = std::min(m_fullUnits, bucket.units + std::min(elapsed, m_windowMicros) * m_capacity);
    bucket.updatedMicros = now;
}

void RateLimiter::forgetFullBuckets(std::int64_t now)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        refill(it->second, now);
        // A full bucket equals a newly created one, so forgetting it changes no answer.
        it = it->second.units >= m_fullUnits ? m_buckets.erase(it) : std::next(it);
    }
}

bool RateLimiter::allow(const std::string &key)
{
    const std::int64_t now = m_clock.nowMicros();
    std::lock_guard lock(m_mutex);
    if (m_buckets.size() >= kKeysBeforeCleanup)
        forgetFullBuckets(now);
    auto [it, inserted] = m_buckets.try_emplace(key, Bucket {m_fullUnits, now});
    refill(it->second, now);
    // A refused request costs nothing, so repeated attempts do not delay the refill.
    if (it->second.units < m_windowMicros)
        return false;
    it->second.units -= m_windowMicros;
    return true;
}
