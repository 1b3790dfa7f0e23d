#pragma once

class PgConnection;

// Brings the database to the newest schema this server knows. Several servers starting
// at once take turns (an advisory lock); a database newer than this server is refused.
void migratePostgres(PgConnection &db);
int latestPostgresSchemaVersion();

// The channel the change triggers notify on.
inline constexpr const char *kRowChangesChannel = "velandra_row_changes";
