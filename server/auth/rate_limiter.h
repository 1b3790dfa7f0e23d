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
    struct Bucket
    {
        double tokens;
        std::int64_t updatedMicros;
    };
    void refill(Bucket &bucket, std::int64_t now) const;
    void forgetFullBuckets(std::int64_t now);

    const Clock &m_clock;
    double m_capacity;
    double m_tokensPerMicro;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};
