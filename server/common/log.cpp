#include "common/log.h"

#include "common/clock.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

namespace {
std::mutex logMutex;
std::atomic<LogFormat> logFormat {LogFormat::Text};

void write(const char *level, const std::string &message)
{
    const std::string line = formatLogLine(logFormat, level, SystemClock().nowMicros(), message);
    std::lock_guard lock(logMutex);
    std::cerr << line << std::flush;
}
} // namespace

void setLogFormat(LogFormat format)
{
    logFormat = format;
}

std::string formatLogLine(LogFormat format, const char *level, std::int64_t micros, const std::string &message)
{
    if (format == LogFormat::Text)
        return isoTimestamp(micros) + " " + level + " " + message + "\n";
    // A message is the server's own text, but may quote a client's bytes: replaced, never
    // allowed to break the line's JSON.
    return nlohmann::json {{"time", isoTimestamp(micros)}, {"level", level}, {"msg", message}}.dump(
               -1, ' ', false, nlohmann::json::error_handler_t::replace)
        + "\n";
}

void logInfo(const std::string &message)
{
    write("info", message);
}

void logError(const std::string &message)
{
    write("error", message);
}
