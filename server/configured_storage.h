#pragma once

#include "config/server_config.h"
#include "store/storage.h"

#include <filesystem>
#include <memory>

// The SQLite database file inside a data folder.
std::filesystem::path sqliteDatabaseFile(const ServerConfig &config);

// How many pooled database connections a serving instance opens for its requests: one per
// worker thread, and two for the session checks and realtime joins beside them.
unsigned requestPoolSize(const ServerConfig &config);

// The storage the settings name: PostgreSQL at --database with that many connections, or
// SQLite in the data folder (made there when missing).
std::unique_ptr<Storage> openConfiguredStorage(const ServerConfig &config, unsigned poolSize);
