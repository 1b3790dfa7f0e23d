#include "store/postgres/postgres_migrations.h"

#include "store/postgres/pg_connection.h"
#include "store/schema_migration.h"

#include <stdexcept>
#include <string>

namespace {
// The same tables as the SQLite engine, plus the change log that carries committed row
// changes to every server process (LISTEN/NOTIFY wakes them; the rows say what changed,
// in commit order). Append new migrations; never edit one that has shipped.
const SchemaMigration kMigrations[] = {
    {1, R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  user_metadata TEXT NOT NULL DEFAULT '{}',
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  email_confirmed_at BIGINT,
  confirmation_sent_at BIGINT,
  recovery_sent_at BIGINT,
  last_sign_in_at BIGINT
);

CREATE TABLE one_time_codes (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('signup', 'recovery')),
  code_hash TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  failed_attempts INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, purpose)
);

CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  refresh_counter BIGINT NOT NULL DEFAULT 0,
  amr_method TEXT NOT NULL
);
CREATE INDEX sessions_user_id ON sessions(user_id);

CREATE TABLE refresh_issues (
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  counter BIGINT NOT NULL,
  issued_at BIGINT NOT NULL,
  PRIMARY KEY (session_id, counter)
);

CREATE TABLE passwords (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  username TEXT,
  provider TEXT,
  password TEXT,
  notes TEXT,
  category TEXT,
  creato TEXT NOT NULL
);
CREATE INDEX passwords_uid ON passwords(uid);

CREATE TABLE preferencies (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  color TEXT,
  dark BOOLEAN,
  first BOOLEAN,
  salt TEXT,
  creato TEXT,
  CONSTRAINT preferencies_uid_key UNIQUE (uid)
);

CREATE TABLE log (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  uid TEXT REFERENCES users(id) ON DELETE CASCADE,
  descrizione TEXT,
  creato TEXT NOT NULL
);
CREATE INDEX log_uid ON log(uid);

CREATE TABLE row_changes (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  table_name TEXT NOT NULL,
  change_type TEXT NOT NULL,
  record JSONB,
  old_record JSONB,
  committed_at BIGINT NOT NULL
);
CREATE INDEX row_changes_committed_at ON row_changes(committed_at);

-- The transaction lock makes writers of streamed rows take change ids in commit order,
-- so a reader that has seen id N has seen every change before it.
CREATE FUNCTION velandra_record_change() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  stamp BIGINT;
BEGIN
  PERFORM pg_advisory_xact_lock(6151414747271);
  stamp := (extract(epoch FROM clock_timestamp()) * 1000000)::BIGINT;
  IF TG_OP = 'INSERT' THEN
    INSERT INTO row_changes (table_name, change_type, record, committed_at)
      VALUES (TG_TABLE_NAME, TG_OP, to_jsonb(NEW), stamp);
  ELSIF TG_OP = 'UPDATE' THEN
    INSERT INTO row_changes (table_name, change_type, record, old_record, committed_at)
      VALUES (TG_TABLE_NAME, TG_OP, to_jsonb(NEW), jsonb_build_object('id', OLD.id), stamp);
  ELSE
    INSERT INTO row_changes (table_name, change_type, old_record, committed_at)
      VALUES (TG_TABLE_NAME, TG_OP, to_jsonb(OLD), stamp);
  END IF;
  PERFORM pg_notify('velandra_row_changes', '');
  RETURN NULL;
END
$$;
CREATE TRIGGER passwords_changes AFTER INSERT OR UPDATE OR DELETE ON passwords
  FOR EACH ROW EXECUTE FUNCTION velandra_record_change();
CREATE TRIGGER preferencies_changes AFTER INSERT OR UPDATE OR DELETE ON preferencies
  FOR EACH ROW EXECUTE FUNCTION velandra_record_change();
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
-- An ended session reaches every server process through the change record, in the same
-- order as the rows, so a process stops a session's realtime channels before it streams
-- a row written after the session ended.
CREATE FUNCTION velandra_record_session_end() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(6151414747271);
  INSERT INTO row_changes (table_name, change_type, old_record, committed_at)
    VALUES ('sessions', 'DELETE', jsonb_build_object('id', OLD.id, 'user_id', OLD.user_id),
      (extract(epoch FROM clock_timestamp()) * 1000000)::BIGINT);
  PERFORM pg_notify('velandra_row_changes', '');
  RETURN NULL;
END
$$;
CREATE TRIGGER sessions_end AFTER DELETE ON sessions
  FOR EACH ROW EXECUTE FUNCTION velandra_record_session_end();

-- Wrong one-time-code guesses per account across all its codes, in a window.
CREATE TABLE code_guesses (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  window_started_at BIGINT NOT NULL,
  guesses INTEGER NOT NULL,
  owner_warned INTEGER NOT NULL DEFAULT 0
);

-- When a code mail (or the work standing in for one) last went to an address, known or not.
CREATE TABLE address_mails (
  address TEXT NOT NULL,
  purpose TEXT NOT NULL,
  sent_at BIGINT NOT NULL,
  PRIMARY KEY (address, purpose)
);
CREATE INDEX address_mails_sent_at ON address_mails(sent_at);
)sql"},
    // An entry's encrypted extra document, its last change and its time in the trash. A row
    // from before has no document and was last changed when it was made; filling that in
    // is no change a follower should hear of.
    {6, R"sql(
ALTER TABLE passwords ADD COLUMN extra TEXT, ADD COLUMN modificato TEXT, ADD COLUMN eliminato TEXT;
ALTER TABLE passwords DISABLE TRIGGER passwords_changes;
UPDATE passwords SET modificato = creato;
ALTER TABLE passwords ENABLE TRIGGER passwords_changes;
ALTER TABLE passwords ALTER COLUMN modificato SET NOT NULL;
)sql"},
    // A change of the master password: the change in progress and the keys before the
    // last one beside the salt, and the rows re-encrypted under the new keys until the
    // switch (never streamed).
    {7, R"sql(
ALTER TABLE preferencies ADD COLUMN rekey TEXT;
ALTER TABLE preferencies ADD COLUMN previous TEXT;
CREATE TABLE rekey_rows (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  uid TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  entry BIGINT NOT NULL,
  salt TEXT NOT NULL,
  source TEXT NOT NULL,
  fields TEXT NOT NULL,
  creato TEXT NOT NULL
);
CREATE INDEX rekey_rows_uid ON rekey_rows(uid);
)sql"},
    // An account the operator disabled: no sign-in, refresh or code until enabled again.
    {8, R"sql(
ALTER TABLE users ADD COLUMN disabled_at BIGINT;
)sql"},
    // The addresses invited to sign up under --signups invite.
    {9, R"sql(
CREATE TABLE invitations (
  address TEXT PRIMARY KEY,
  invited_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL
);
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
  held BIGINT NOT NULL,
  PRIMARY KEY (uid, table_name)
);
INSERT INTO account_rows (uid, table_name, held) SELECT uid, 'passwords', count(*) FROM passwords GROUP BY uid;
INSERT INTO account_rows (uid, table_name, held) SELECT uid, 'rekey_rows', count(*) FROM rekey_rows GROUP BY uid;
CREATE FUNCTION velandra_count_held() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO account_rows (uid, table_name, held) VALUES (NEW.uid, TG_TABLE_NAME, 1)
      ON CONFLICT (uid, table_name) DO UPDATE SET held = account_rows.held + 1;
  ELSE
    UPDATE account_rows SET held = held - 1 WHERE uid = OLD.uid AND table_name = TG_TABLE_NAME;
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER passwords_held AFTER INSERT OR DELETE ON passwords
  FOR EACH ROW EXECUTE FUNCTION velandra_count_held();
CREATE TRIGGER rekey_rows_held AFTER INSERT OR DELETE ON rekey_rows
  FOR EACH ROW EXECUTE FUNCTION velandra_count_held();
)sql"},
    // The audit lines count against the account too (lines from before without an owner do not).
    {12, R"sql(
INSERT INTO account_rows (uid, table_name, held) SELECT uid, 'log', count(*) FROM log WHERE uid IS NOT NULL GROUP BY uid;
CREATE TRIGGER log_held_insert AFTER INSERT ON log
  FOR EACH ROW WHEN (NEW.uid IS NOT NULL) EXECUTE FUNCTION velandra_count_held();
CREATE TRIGGER log_held_delete AFTER DELETE ON log
  FOR EACH ROW WHEN (OLD.uid IS NOT NULL) EXECUTE FUNCTION velandra_count_held();
)sql"},
};

// Must differ from the number the change trigger locks: session and transaction advisory locks
// share one key space, so an equal key would make migrations and row writers wait for each other.
constexpr std::int64_t kMigrationLock = 6151414747270;
} // namespace

int latestPostgresSchemaVersion()
{
    // Takes the last entry as the newest, so kMigrations has to stay in ascending order of
    // version.
    return kMigrations[std::size(kMigrations) - 1].version;
}

void migratePostgres(PgConnection &db)
{
    // This lock belongs to the session, not to a transaction, so it stays held across the separate
    // transactions below. It also has to be released by hand on both ways out, or a connection
    // that is kept open afterwards would go on blocking other servers that start.
    db.execute("SELECT pg_advisory_lock($1)", {kMigrationLock});
    try {
        db.execute(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
        // The version is read only once the lock is held, so a server that waited sees what the
        // previous one applied. A new database has no rows, and coalesce turns the NULL maximum
        // into 0.
        const auto current = db.execute("SELECT coalesce(max(version), 0) FROM schema_migrations").integer(0, 0);
        if (current > latestPostgresSchemaVersion())
            throw schemaNewerThanServer(current, latestPostgresSchemaVersion());
        for (const SchemaMigration &migration : kMigrations) {
            // With current at 1, version 1 is skipped and 2 and 3 are run.
            if (migration.version <= current)
                continue;
            // PostgreSQL can roll back schema changes, so a script and its version row are
            // committed together or not at all. If version 3 fails after 2 has been committed, the
            // next start resumes at 3.
            db.transaction([&] {
                // Passed without parameters, because only that form of execute() accepts several
                // statements in one string.
                db.execute(migration.sql);
                // applied_at is in whole seconds, unlike the microsecond times in the records.
                db.execute("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, extract(epoch FROM "
                           "now())::BIGINT)",
                    {std::int64_t {migration.version}});
            });
        }
    } catch (...) {
        // By now transaction() has rolled back the failed script, so this statement does not run
        // inside an aborted transaction, where PostgreSQL would reject it.
        db.execute("SELECT pg_advisory_unlock($1)", {kMigrationLock});
        throw;
    }
    db.execute("SELECT pg_advisory_unlock($1)", {kMigrationLock});
}
