/*
 * Writes timestamped lines to standard error for threads that may log at the same time.
 */
#include "common/log.h"

#include "common/clock.h"

#include <iostream>
#include <mutex>

namespace {
std::mutex logMutex;

void write(const char *level, const std::string &message)
{
    const std::string line = isoTimestamp(SystemClock().nowMicros()) + " " + level + " " + message + "\n";
    // Taken after the line is built: lines stay whole, but may appear slightly out of timestamp
    // order.
    std::lock_guard lock(logMutex);
    std::cerr << line << std::flush;
}
} // namespace

void logInfo(const std::string &message)
{
    write("info", message);
}

void logError(const std::string &message)
{
    write("error", message);
}
