#pragma once

#include "config/server_config.h"

#include <iosfwd>
#include <string>
#include <vector>

// The operator's commands on the same binary, acting on the configured database (the
// data folder's SQLite file, or --database) beside a running server or without one:
//   users list | users delete EMAIL | backup --to FILE | check
// The server's settings and environment variables apply as when serving.

// Whether the arguments start with one of the commands' words.
bool isAdminCommand(const std::vector<std::string> &args);

// Runs it; the exit status: 0 done, 1 failed (the reason on `err`), 2 usage.
int runAdminCommand(
    const std::vector<std::string> &args, const EnvironmentLookup &env, std::ostream &out, std::ostream &err);
