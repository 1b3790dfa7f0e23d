#pragma once

#include <string>

// The server's log on standard error: one line per event, with a UTC timestamp. Callers
// never pass secrets, tokens, one-time codes or request bodies.
void logInfo(const std::string &message);
void logError(const std::string &message);
