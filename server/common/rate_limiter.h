#pragma once

#include "common/clock.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// A token bucket per key (the client address): `capacity` requests at once, refilled
// evenly over `windowSeconds`. Memory stays bounded: once many keys are tracked, those
// whose bucket has refilled completely are forgotten.
class RateLimiter
{
public:
    RateLimiter(const Clock &clock, unsigned capacity, unsigned windowSeconds);

    // Takes one token; false when the key has none left.
    bool allow(const std::string &key);

private:
    // Whole numbers, so a refill is exact: a request costs m_windowMicros units and each
    // microsecond adds m_capacity units.
    struct Bucket
    {
        std::int64_t units;
        std::int64_t updatedMicros;
    };
    void refill(Bucket &bucket, std::int64_t now) const;
    void forgetFullBuckets(std::int64_t now);

    const Clock &m_clock;
    std::int64_t m_capacity;
    std::int64_t m_windowMicros;
    std::int64_t m_fullUnits;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};
