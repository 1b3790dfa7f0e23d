#include "store/sqlite/sqlite_storage.h"

#include "common/clock.h"
#include "store/sqlite/sqlite_migrations.h"

namespace {
const char *purposeName(CodePurpose purpose)
{
    return purpose == CodePurpose::Signup ? "signup" : "recovery";
}

constexpr const char *kUserColumns = "id, email, password_hash, user_metadata, created_at, updated_at, "
                                     "email_confirmed_at, confirmation_sent_at, recovery_sent_at, last_sign_in_at";

// Parameters ?1..?10 in the order of kUserColumns.
SqliteStatement &bindUser(SqliteStatement &statement, const UserRecord &user)
{
    return statement.bind(1, user.id)
        .bind(2, user.email)
        .bind(3, user.passwordHash)
        .bind(4, user.userMetadata.dump())
        .bind(5, user.createdAt)
        .bind(6, user.updatedAt)
        .bind(7, user.emailConfirmedAt)
        .bind(8, user.confirmationSentAt)
        .bind(9, user.recoverySentAt)
        .bind(10, user.lastSignInAt);
}

UserRecord readUser(const SqliteStatement &row)
{
    UserRecord user;
    user.id = row.text(0);
    user.email = row.text(1);
    user.passwordHash = row.text(2);
    user.userMetadata = nlohmann::json::parse(row.text(3), nullptr, false);
    if (!user.userMetadata.is_object())
        user.userMetadata = nlohmann::json::object();
    user.createdAt = row.integer(4);
    user.updatedAt = row.integer(5);
    user.emailConfirmedAt = row.optionalInteger(6);
    user.confirmationSentAt = row.optionalInteger(7);
    user.recoverySentAt = row.optionalInteger(8);
    user.lastSignInAt = row.optionalInteger(9);
    return user;
}

std::vector<const ColumnSchema *> allColumns(const TableSchema &table)
{
    std::vector<const ColumnSchema *> columns;
    for (const ColumnSchema &column : table.columns)
        columns.push_back(&column);
    return columns;
}

// Kept long enough for the largest refresh reuse interval a server may be configured with.
constexpr std::int64_t kRefreshHistoryMicros = std::int64_t {3600} * 1000000;
} // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path &file)
    : m_db(file)
{
    m_db.execute("PRAGMA journal_mode = WAL");
    m_db.execute("PRAGMA synchronous = FULL");
    m_db.execute("PRAGMA foreign_keys = ON");
    migrateSqlite(m_db);
}

bool SqliteStorage::createUser(const UserRecord &user)
{
    std::lock_guard lock(m_mutex);
    try {
        auto insert = m_db.prepare(
            std::string("INSERT INTO users (") + kUserColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        bindUser(insert, user).run();
    } catch (const StorageConstraintError &e) {
        if (e.kind() == StorageConstraintError::Kind::Unique)
            return false;
        throw;
    }
    return true;
}

std::optional<UserRecord> SqliteStorage::userWhere(const char *column, const std::string &value)
{
    std::lock_guard lock(m_mutex);
    auto query = m_db.prepare(std::string("SELECT ") + kUserColumns + " FROM users WHERE " + column + " = ?");
    query.bind(1, value);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

std::optional<UserRecord> SqliteStorage::userById(const std::string &id)
{
    return userWhere("id", id);
}

std::optional<UserRecord> SqliteStorage::userByEmail(const std::string &email)
{
    return userWhere("email", email);
}

void SqliteStorage::saveUser(const UserRecord &user)
{
    std::lock_guard lock(m_mutex);
    auto update = m_db.prepare("UPDATE users SET email = ?2, password_hash = ?3, user_metadata = ?4, created_at = ?5, "
                               "updated_at = ?6, email_confirmed_at = ?7, confirmation_sent_at = ?8, "
                               "recovery_sent_at = ?9, last_sign_in_at = ?10 WHERE id = ?1");
    bindUser(update, user).run();
}

bool SqliteStorage::deleteUser(const std::string &id)
{
    std::lock_guard lock(m_mutex);
    // The rows go by cascade; their owner's open streams are told of each one.
    std::vector<std::pair<const TableSchema *, std::vector<RowValues>>> owned;
    const bool deleted = m_db.transaction([&] {
        for (const TableSchema &table : applicationTables()) {
            const RowSelect all {&table, allColumns(table), {}, {}, {}, {}};
            owned.emplace_back(&table, runForRows(m_sql.select(all, id), all.columns));
        }
        m_db.prepare("DELETE FROM users WHERE id = ?").bind(1, id).run();
        return m_db.changes() > 0;
    });
    for (const auto &[table, rows] : owned)
        announce(ChangeType::Delete, *table, rows);
    return deleted;
}

void SqliteStorage::saveCode(const OneTimeCodeRecord &code)
{
    std::lock_guard lock(m_mutex);
    m_db.prepare("INSERT INTO one_time_codes "
                 "(user_id, purpose, code_hash, expires_at, failed_attempts, password_hash, user_metadata) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, purpose) DO UPDATE SET "
                 "code_hash = excluded.code_hash, expires_at = excluded.expires_at, "
                 "failed_attempts = excluded.failed_attempts, "
                 "password_hash = coalesce(nullif(excluded.password_hash, ''), password_hash), "
                 "user_metadata = coalesce(nullif(excluded.user_metadata, ''), user_metadata)")
        .bind(1, code.userId)
        .bind(2, std::string(purposeName(code.purpose)))
        .bind(3, code.codeHash)
        .bind(4, code.expiresAt)
        .bind(5, std::int64_t {code.failedAttempts})
        .bind(6, code.passwordHash)
        .bind(7, code.userMetadata)
        .run();
}

std::optional<OneTimeCodeRecord> SqliteStorage::takeCodeAttempt(
    const std::string &userId, CodePurpose purpose, int maxAttempts, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    auto query = m_db.prepare(
        "UPDATE one_time_codes SET failed_attempts = failed_attempts + 1 WHERE user_id = ? AND purpose = ? "
        "AND failed_attempts < ? AND expires_at > ? RETURNING code_hash, expires_at, failed_attempts, password_hash, "
        "user_metadata");
    query.bind(1, userId).bind(2, std::string(purposeName(purpose))).bind(3, std::int64_t {maxAttempts}).bind(4, now);
    if (!query.step())
        return std::nullopt;
    OneTimeCodeRecord code {userId, purpose, query.text(0), query.integer(1), static_cast<int>(query.integer(2)),
        query.text(3), query.text(4)};
    query.step(); // ends the statement, so the count is written
    return code;
}

void SqliteStorage::deleteCodes(const std::string &userId)
{
    std::lock_guard lock(m_mutex);
    m_db.prepare("DELETE FROM one_time_codes WHERE user_id = ?").bind(1, userId).run();
}

void SqliteStorage::createSession(const SessionRecord &session, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    m_db.transaction([&] {
        m_db.prepare(
                "INSERT INTO sessions (id, user_id, created_at, refresh_counter, amr_method) VALUES (?, ?, ?, ?, ?)")
            .bind(1, session.id)
            .bind(2, session.userId)
            .bind(3, session.createdAt)
            .bind(4, session.refreshCounter)
            .bind(5, session.amrMethod)
            .run();
        m_db.prepare("INSERT INTO refresh_issues (session_id, counter, issued_at) VALUES (?, ?, ?)")
            .bind(1, session.id)
            .bind(2, session.refreshCounter)
            .bind(3, now)
            .run();
    });
}

std::optional<SessionRecord> SqliteStorage::findSession(const std::string &id)
{
    std::lock_guard lock(m_mutex);
    auto query = m_db.prepare("SELECT user_id, created_at, refresh_counter, amr_method FROM sessions WHERE id = ?");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return SessionRecord {id, query.text(0), query.integer(1), query.integer(2), query.text(3)};
}

bool SqliteStorage::advanceRefreshCounter(const std::string &sessionId, std::int64_t fromCounter, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    return m_db.transaction([&] {
        m_db.prepare("UPDATE sessions SET refresh_counter = refresh_counter + 1 WHERE id = ? AND refresh_counter = ?")
            .bind(1, sessionId)
            .bind(2, fromCounter)
            .run();
        if (m_db.changes() == 0)
            return false;
        m_db.prepare("INSERT INTO refresh_issues (session_id, counter, issued_at) VALUES (?, ?, ?)")
            .bind(1, sessionId)
            .bind(2, fromCounter + 1)
            .bind(3, now)
            .run();
        m_db.prepare("DELETE FROM refresh_issues WHERE session_id = ? AND counter < ? AND issued_at < ?")
            .bind(1, sessionId)
            .bind(2, fromCounter)
            .bind(3, now - kRefreshHistoryMicros)
            .run();
        return true;
    });
}

std::optional<std::int64_t> SqliteStorage::refreshIssuedAt(const std::string &sessionId, std::int64_t counter)
{
    std::lock_guard lock(m_mutex);
    auto query = m_db.prepare("SELECT issued_at FROM refresh_issues WHERE session_id = ? AND counter = ?");
    query.bind(1, sessionId).bind(2, counter);
    if (!query.step())
        return std::nullopt;
    return query.integer(0);
}

void SqliteStorage::deleteSession(const std::string &id)
{
    std::lock_guard lock(m_mutex);
    m_db.prepare("DELETE FROM sessions WHERE id = ?").bind(1, id).run();
}

void SqliteStorage::deleteUserSessions(const std::string &userId, const std::string &keep)
{
    std::lock_guard lock(m_mutex);
    m_db.prepare("DELETE FROM sessions WHERE user_id = ? AND id <> ?").bind(1, userId).bind(2, keep).run();
}

std::vector<RowValues> SqliteStorage::runForRows(
    const SqlStatement &statement, const std::vector<const ColumnSchema *> &columns)
{
    auto query = m_db.prepare(statement.text);
    for (std::size_t i = 0; i < statement.params.size(); ++i)
        query.bind(static_cast<int>(i + 1), statement.params[i]);
    std::vector<RowValues> rows;
    while (query.step()) {
        RowValues row;
        for (std::size_t c = 0; c < columns.size(); ++c)
            row.emplace_back(columns[c], query.cell(static_cast<int>(c), columns[c]->type));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<RowValues> SqliteStorage::selectRows(const RowSelect &select, const std::string &ownerUid)
{
    const SqlStatement statement = m_sql.select(select, ownerUid);
    std::lock_guard lock(m_mutex);
    return runForRows(statement, select.columns);
}

std::vector<RowValues> SqliteStorage::insertRows(
    const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now)
{
    const std::string creato = isoTimestamp(now);
    std::lock_guard lock(m_mutex);
    auto inserted = m_db.transaction([&] {
        std::vector<RowValues> stored;
        for (const RowValues &row : rows) {
            auto one = runForRows(m_sql.insert(table, row, creato), allColumns(table));
            stored.insert(stored.end(), one.begin(), one.end());
        }
        return stored;
    });
    announce(ChangeType::Insert, table, inserted);
    return inserted;
}

std::vector<RowValues> SqliteStorage::updateRows(const TableSchema &table, const std::vector<RowFilter> &filters,
    const std::string &ownerUid, const RowValues &changes)
{
    const SqlStatement statement = m_sql.update(table, filters, ownerUid, changes);
    std::lock_guard lock(m_mutex);
    auto updated = m_db.transaction([&] { return runForRows(statement, allColumns(table)); });
    announce(ChangeType::Update, table, updated);
    return updated;
}

std::vector<RowValues> SqliteStorage::deleteRows(
    const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid)
{
    const SqlStatement statement = m_sql.remove(table, filters, ownerUid);
    std::lock_guard lock(m_mutex);
    auto deleted = m_db.transaction([&] { return runForRows(statement, allColumns(table)); });
    announce(ChangeType::Delete, table, deleted);
    return deleted;
}

void SqliteStorage::setChangeListener(RowChangeListener listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

void SqliteStorage::announce(ChangeType type, const TableSchema &table, const std::vector<RowValues> &rows)
{
    if (!m_listener)
        return;
    const std::int64_t now = SystemClock().nowMicros();
    for (const RowValues &row : rows) {
        RowChange change {&table, type, {}, {}, now};
        if (type == ChangeType::Delete)
            change.oldRecord = row;
        else
            change.record = row;
        if (type == ChangeType::Update)
            change.oldRecord = {row.front()}; // the primary key, as a table without full replica identity
        m_listener(change);
    }
}
