#pragma once

class SqliteConnection;

// Brings the database to the newest schema. Each migration runs once, in order, in its
// own transaction, and is recorded in schema_migrations. A database written by a newer
// server is refused rather than guessed at.
void migrateSqlite(SqliteConnection &db);

// The newest schema version this build knows.
int latestSqliteSchemaVersion();
