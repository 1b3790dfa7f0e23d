#pragma once

#include "store/storage.h"

#include <filesystem>

// The embedded engine: one SQLite file in WAL mode with foreign keys on and full sync, so
// a write the client saw acknowledged survives a crash or power loss. One connection,
// used by one thread at a time; SQLite serialises writers anyway.
class SqliteStorage final : public Storage
{
public:
    explicit SqliteStorage(const std::filesystem::path &file);
};
