/*
 * Chooses the storage backend by databaseUrl alone; the caller passes the pool size in.
 */
#include "configured_storage.h"

#include "store/postgres/postgres_storage.h"
#include "store/sqlite/sqlite_storage.h"

std::filesystem::path sqliteDatabaseFile(const ServerConfig &config)
{
    return std::filesystem::path(config.dataDir) / "velandra.sqlite3";
}

std::unique_ptr<Storage> openConfiguredStorage(const ServerConfig &config, unsigned poolSize)
{
    if (!config.databaseUrl.empty())
        return std::make_unique<PostgresStorage>(config.databaseUrl, poolSize);
    // poolSize has no effect on this path.
    return std::make_unique<SqliteStorage>(sqliteDatabaseFile(config));
}

unsigned requestPoolSize(const ServerConfig &config)
{
    // The default 2 threads give 4 connections.
    return config.threads + 2;
}
