/*
 * Limits requests per key with buckets that are refilled on demand: no timer runs, and allow()
 * credits the time since the key's last visit before taking a token. One mutex guards the map, and
 * the private helpers rely on the caller holding it.
 */
#include "auth/rate_limiter.h"

#include <algorithm>

namespace {
constexpr std::size_t kKeysBeforeCleanup = 10000;
}

RateLimiter::RateLimiter(const Clock &clock, unsigned capacity, unsigned windowSeconds)
    : m_clock(clock), m_capacity(capacity), m_tokensPerMicro(double(capacity) / (double(windowSeconds) * 1e6))
{
}

void RateLimiter::refill(Bucket &bucket, std::int64_t now) const
{
    // A clock that steps back counts as no time passed, so no tokens are lost.
    const auto elapsed = std::max<std::int64_t>(0, now - bucket.updatedMicros);
    // With capacity 30 and a 60 second window, 10 seconds add 5 tokens.
    bucket.tokens = std::min(m_capacity, bucket.tokens + double(elapsed) * m_tokensPerMicro);
    bucket.updatedMicros = now;
}

// A full bucket behaves like a new one, so erasing it changes no later decision.
void RateLimiter::forgetFullBuckets(std::int64_t now)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        refill(it->second, now);
        it = it->second.tokens >= m_capacity ? m_buckets.erase(it) : std::next(it);
    }
}

bool RateLimiter::allow(const std::string &key)
{
    const std::int64_t now = m_clock.nowMicros();
    std::lock_guard lock(m_mutex);
    if (m_buckets.size() >= kKeysBeforeCleanup)
        forgetFullBuckets(now);
    auto [it, inserted] = m_buckets.try_emplace(key, Bucket{m_capacity, now});
    refill(it->second, now);
    if (it->second.tokens < 1.0)
        return false;
    it->second.tokens -= 1.0;
    return true;
}
