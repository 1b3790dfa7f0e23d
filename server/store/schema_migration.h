#pragma once

#include <stdexcept>
#include <string>

// One step of a database engine's schema; each engine keeps its own list in its dialect.
struct SchemaMigration
{
    int version;
    const char *sql;
};

// A database written by a newer server is refused rather than guessed at.
inline std::runtime_error schemaNewerThanServer(long long current, int latest)
{
    return std::runtime_error("the database has schema version " + std::to_string(current)
        + ", newer than this server knows (" + std::to_string(latest) + "); run a newer velandra-server");
}
