#pragma once

#include <cstdint>
#include <string>

// Time as the server uses it: microseconds since the Unix epoch, injectable so rules that
// depend on time are tested without sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMicros() const = 0;
    std::int64_t nowSeconds() const { return nowMicros() / 1000000; }
};

class SystemClock final : public Clock
{
public:
    std::int64_t nowMicros() const override;
};

// RFC 3339 in UTC with microseconds and an explicit offset, as PostgreSQL renders
// timestamptz in JSON: 2026-01-02T03:04:05.123456+00:00.
std::string isoTimestamp(std::int64_t micros);
