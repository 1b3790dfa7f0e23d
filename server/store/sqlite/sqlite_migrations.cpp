#include "store/sqlite/sqlite_migrations.h"

#include "store/schema_migration.h"
#include "store/sqlite/sqlite_connection.h"

#include <stdexcept>
#include <string>

namespace {
// Append new migrations; never edit one that has shipped.
const SchemaMigration kMigrations[] = {
    {1, R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  user_metadata TEXT NOT NULL DEFAULT '{}',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  email_confirmed_at INTEGER,
  confirmation_sent_at INTEGER,
  recovery_sent_at INTEGER,
  last_sign_in_at INTEGER
) STRICT;

CREATE TABLE one_time_codes (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('signup', 'recovery')),
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  failed_attempts INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, purpose)
) STRICT;

CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  refresh_counter INTEGER NOT NULL DEFAULT 0,
  amr_method TEXT NOT NULL
) STRICT;
CREATE INDEX sessions_user_id ON sessions(user_id);

CREATE TABLE refresh_issues (
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  counter INTEGER NOT NULL,
  issued_at INTEGER NOT NULL,
  PRIMARY KEY (session_id, counter)
) STRICT, WITHOUT ROWID;

CREATE TABLE passwords (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  username TEXT,
  provider TEXT,
  password TEXT,
  notes TEXT,
  category TEXT,
  creato TEXT NOT NULL
) STRICT;
CREATE INDEX passwords_uid ON passwords(uid);

CREATE TABLE preferencies (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  color TEXT,
  dark INTEGER CHECK (dark IN (0, 1)),
  first INTEGER CHECK (first IN (0, 1)),
  salt TEXT,
  creato TEXT,
  CONSTRAINT preferencies_uid_key UNIQUE (uid)
) STRICT;

CREATE TABLE log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid TEXT REFERENCES users(id) ON DELETE CASCADE,
  descrizione TEXT,
  creato TEXT NOT NULL
) STRICT;
CREATE INDEX log_uid ON log(uid);
)sql"},
    {2, R"sql(
ALTER TABLE one_time_codes ADD COLUMN password_hash TEXT NOT NULL DEFAULT '';
)sql"},
    {3, R"sql(
ALTER TABLE one_time_codes ADD COLUMN user_metadata TEXT NOT NULL DEFAULT '';
)sql"},
    // The master password's check value, beside the salt it was made with.
    {4, R"sql(
ALTER TABLE preferencies ADD COLUMN verifier TEXT;
)sql"},
    {5, R"sql(
-- Wrong one-time-code guesses per account across all its codes, in a window.
CREATE TABLE code_guesses (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  window_started_at INTEGER NOT NULL,
  guesses INTEGER NOT NULL,
  owner_warned INTEGER NOT NULL DEFAULT 0
) STRICT;

-- When a code mail (or the work standing in for one) last went to an address, known or not.
CREATE TABLE address_mails (
  address TEXT NOT NULL,
  purpose TEXT NOT NULL,
  sent_at INTEGER NOT NULL,
  PRIMARY KEY (address, purpose)
) STRICT;
CREATE INDEX address_mails_sent_at ON address_mails(sent_at);
)sql"},
    // An entry's encrypted extra document, its last change and its time in the trash. A row
    // from before has no document and was last changed when it was made.
    {6, R"sql(
ALTER TABLE passwords ADD COLUMN extra TEXT;
ALTER TABLE passwords ADD COLUMN modificato TEXT NOT NULL DEFAULT '';
ALTER TABLE passwords ADD COLUMN eliminato TEXT;
UPDATE passwords SET modificato = creato;
)sql"},
    // A change of the master password: the change in progress and the keys before the
    // last one beside the salt, and the rows re-encrypted under the new keys until the
    // switch (never streamed).
    {7, R"sql(
ALTER TABLE preferencies ADD COLUMN rekey TEXT;
ALTER TABLE preferencies ADD COLUMN previous TEXT;
CREATE TABLE rekey_rows (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  entry INTEGER NOT NULL,
  salt TEXT NOT NULL,
  source TEXT NOT NULL,
  fields TEXT NOT NULL,
  creato TEXT NOT NULL
) STRICT;
CREATE INDEX rekey_rows_uid ON rekey_rows(uid);
)sql"},
    // An account the operator disabled: no sign-in, refresh or code until enabled again.
    {8, R"sql(
ALTER TABLE users ADD COLUMN disabled_at INTEGER;
)sql"},
    // The addresses invited to sign up under --signups invite.
    {9, R"sql(
CREATE TABLE invitations (
  address TEXT PRIMARY KEY,
  invited_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
) STRICT;
)sql"},
    // The display name as the last rename wrote it, beside the theme: a rename reaches the
    // account's other devices on the preferences stream.
    {10, R"sql(
ALTER TABLE preferencies ADD COLUMN nome TEXT;
)sql"},
    // How many rows each account holds in the tables bounded per account, kept by the
    // database itself on every insert and delete, so the bound is checked without counting.
    {11, R"sql(
CREATE TABLE account_rows (
  uid TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  table_name TEXT NOT NULL,
  held INTEGER NOT NULL,
  PRIMARY KEY (uid, table_name)
) STRICT;
INSERT INTO account_rows (uid, table_name, held) SELECT uid, 'passwords', count(*) FROM passwords GROUP BY uid;
INSERT INTO account_rows (uid, table_name, held) SELECT uid, 'rekey_rows', count(*) FROM rekey_rows GROUP BY uid;
CREATE TRIGGER passwords_held_insert AFTER INSERT ON passwords BEGIN
  INSERT INTO account_rows (uid, table_name, held) VALUES (NEW.uid, 'passwords', 1)
    ON CONFLICT (uid, table_name) DO UPDATE SET held = held + 1;
END;
CREATE TRIGGER passwords_held_delete AFTER DELETE ON passwords BEGIN
  UPDATE account_rows SET held = held - 1 WHERE uid = OLD.uid AND table_name = 'passwords';
END;
CREATE TRIGGER rekey_rows_held_insert AFTER INSERT ON rekey_rows BEGIN
  INSERT INTO account_rows (uid, table_name, held) VALUES (NEW.uid, 'rekey_rows', 1)
    ON CONFLICT (uid, table_name) DO UPDATE SET held = held + 1;
END;
CREATE TRIGGER rekey_rows_held_delete AFTER DELETE ON rekey_rows BEGIN
  UPDATE account_rows SET held = held - 1 WHERE uid = OLD.uid AND table_name = 'rekey_rows';
END;
)sql"},
    // The audit lines count against the account too (lines from before without an owner do not).
    {12, R"sql(
INSERT INTO account_rows (uid, table_name, held) SELECT uid, 'log', count(*) FROM log WHERE uid IS NOT NULL GROUP BY uid;
CREATE TRIGGER log_held_insert AFTER INSERT ON log WHEN NEW.uid IS NOT NULL BEGIN
  INSERT INTO account_rows (uid, table_name, held) VALUES (NEW.uid, 'log', 1)
    ON CONFLICT (uid, table_name) DO UPDATE SET held = held + 1;
END;
CREATE TRIGGER log_held_delete AFTER DELETE ON log WHEN OLD.uid IS NOT NULL BEGIN
  UPDATE account_rows SET held = held - 1 WHERE uid = OLD.uid AND table_name = 'log';
END;
)sql"},
};
} // namespace

int latestSqliteSchemaVersion()
{
    // Takes the last element, not the maximum, so a new migration needs a higher number than the
    // ones before it. With versions 1, 2 and 3 this gives 3.
    return kMigrations[std::size(kMigrations) - 1].version;
}

void migrateSqlite(SqliteConnection &db)
{
    // Has to come before the SELECT, which would fail on a database without this table.
    db.execute(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    // max() over no rows gives NULL, which coalesce turns into 0. The aggregate yields one row
    // even for an empty table, so the result of step() needs no check.
    auto query = db.prepare("SELECT coalesce(max(version), 0) FROM schema_migrations");
    query.step();
    const auto current = query.integer(0);
    // Checked before the loop, so a refused database has had none of the scripts run on it.
    if (current > latestSqliteSchemaVersion())
        throw schemaNewerThanServer(current, latestSqliteSchemaVersion());
    for (const SchemaMigration &migration : kMigrations) {
        // current keeps the value read before the loop. That is enough because the array ascends:
        // each script that runs is newer than it.
        if (migration.version <= current)
            continue;
        db.transaction([&] {
            db.execute(migration.sql);
            db.prepare("INSERT INTO schema_migrations (version, applied_at) VALUES (?, unixepoch())")
                .bind(1, std::int64_t {migration.version})
                .run();
        });
    }
}
