/*
 * Reads the system's wall clock as microseconds since the epoch and renders such counts as UTC
 * text.
 */
#include "common/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::int64_t SystemClock::nowMicros() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string isoTimestamp(std::int64_t micros)
{
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    // 1500042 splits into 1 second and 500042; the %06ld below keeps leading zeros, so a fraction
    // of 42 prints as .000042.
    const long fraction = static_cast<long>(micros % 1000000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06ld+00:00", utc.tm_year + 1900, utc.tm_mon + 1,
        utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
    return text;
}
