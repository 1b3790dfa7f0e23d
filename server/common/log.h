#pragma once

#include <cstdint>
#include <string>

// The server's log on standard error: one line per event, with a UTC timestamp. Callers
// never pass secrets, tokens, one-time codes or request bodies.
void logInfo(const std::string &message);
void logError(const std::string &message);

// Text: "<time> <level> <message>". Json: one object per line, {"time", "level", "msg"},
// for log collectors.
enum class LogFormat { Text, Json };
void setLogFormat(LogFormat format); // once, before serving
std::string formatLogLine(LogFormat format, const char *level, std::int64_t micros, const std::string &message);
