#include "store/postgres/postgres_storage.h"

#include "common/clock.h"
#include "common/log.h"
#include "store/postgres/postgres_migrations.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <poll.h>

namespace {
const char *purposeName(CodePurpose purpose)
{
    return purpose == CodePurpose::Signup ? "signup" : "recovery";
}

constexpr const char *kUserColumns = "id, email, password_hash, user_metadata, created_at, updated_at, "
                                     "email_confirmed_at, confirmation_sent_at, recovery_sent_at, last_sign_in_at";

CellValue optionalCell(const std::optional<std::int64_t> &value)
{
    return value ? CellValue {*value} : CellValue {};
}

// Parameters $1..$10 in the order of kUserColumns.
std::vector<CellValue> userParams(const UserRecord &user)
{
    return {user.id, user.email, user.passwordHash, user.userMetadata.dump(), user.createdAt, user.updatedAt,
        optionalCell(user.emailConfirmedAt), optionalCell(user.confirmationSentAt), optionalCell(user.recoverySentAt),
        optionalCell(user.lastSignInAt)};
}

UserRecord readUser(const PgResult &row)
{
    UserRecord user;
    user.id = row.text(0, 0);
    user.email = row.text(0, 1);
    user.passwordHash = row.text(0, 2);
    user.userMetadata = nlohmann::json::parse(row.text(0, 3), nullptr, false);
    if (!user.userMetadata.is_object())
        user.userMetadata = nlohmann::json::object();
    user.createdAt = row.integer(0, 4);
    user.updatedAt = row.integer(0, 5);
    user.emailConfirmedAt = row.optionalInteger(0, 6);
    user.confirmationSentAt = row.optionalInteger(0, 7);
    user.recoverySentAt = row.optionalInteger(0, 8);
    user.lastSignInAt = row.optionalInteger(0, 9);
    return user;
}

std::vector<RowValues> readRows(const PgResult &result, const std::vector<const ColumnSchema *> &columns)
{
    std::vector<RowValues> rows;
    for (int r = 0; r < result.rows(); ++r) {
        RowValues row;
        for (std::size_t c = 0; c < columns.size(); ++c)
            row.emplace_back(columns[c], result.cell(r, static_cast<int>(c), columns[c]->type));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<const ColumnSchema *> allColumns(const TableSchema &table)
{
    std::vector<const ColumnSchema *> columns;
    for (const ColumnSchema &column : table.columns)
        columns.push_back(&column);
    return columns;
}

// A row as the change trigger stored it (to_jsonb of the row), typed by the schema.
RowValues rowFromStoredJson(const TableSchema &table, const std::string &text)
{
    RowValues row;
    const auto object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object())
        return row;
    for (const ColumnSchema &column : table.columns) {
        const auto value = object.find(column.name);
        if (value == object.end())
            continue;
        if (value->is_number_integer())
            row.emplace_back(&column, CellValue {value->get<std::int64_t>()});
        else if (value->is_boolean())
            row.emplace_back(&column, CellValue {value->get<bool>()});
        else if (value->is_string())
            row.emplace_back(&column, CellValue {value->get<std::string>()});
        else
            row.emplace_back(&column, CellValue {});
    }
    return row;
}

std::optional<ChangeType> changeTypeOf(const std::string &name)
{
    for (ChangeType type : {ChangeType::Insert, ChangeType::Update, ChangeType::Delete}) {
        if (name == changeTypeName(type))
            return type;
    }
    return std::nullopt;
}

// Kept long enough for the largest refresh reuse interval a server may be configured with.
constexpr std::int64_t kRefreshHistoryMicros = std::int64_t {3600} * 1000000;
// How long committed changes stay readable for a process that fell behind (a reconnect).
constexpr std::int64_t kChangeHistoryMicros = std::int64_t {300} * 1000000;
} // namespace

class PostgresStorage::Lease
{
public:
    Lease(PostgresStorage &owner, std::unique_ptr<PgConnection> connection)
        : m_owner(owner)
        , m_connection(std::move(connection))
    { }
    ~Lease() { m_owner.giveBack(std::move(m_connection)); }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    PgConnection *operator->() const { return m_connection.get(); }
    PgConnection &operator*() const { return *m_connection; }

private:
    PostgresStorage &m_owner;
    std::unique_ptr<PgConnection> m_connection;
};

PostgresStorage::PostgresStorage(std::string url, unsigned poolSize)
    : m_url(std::move(url))
    , m_available(poolSize)
{
    auto first = lease();
    migratePostgres(*first);
}

PostgresStorage::~PostgresStorage()
{
    if (m_follower.joinable()) {
        m_follower.request_stop();
        m_follower.join();
    }
}

PostgresStorage::Lease PostgresStorage::lease()
{
    std::unique_lock lock(m_poolMutex);
    m_poolChanged.wait(lock, [this] { return !m_idle.empty() || m_available > 0; });
    if (!m_idle.empty()) {
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    --m_available;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<PgConnection>(m_url));
    } catch (...) {
        lock.lock();
        ++m_available;
        m_poolChanged.notify_one();
        throw;
    }
}

void PostgresStorage::giveBack(std::unique_ptr<PgConnection> connection)
{
    std::lock_guard lock(m_poolMutex);
    if (connection && connection->healthy())
        m_idle.push_back(std::move(connection));
    else
        ++m_available; // a broken connection is dropped; the next lease opens a new one
    m_poolChanged.notify_one();
}

bool PostgresStorage::createUser(const UserRecord &user)
{
    try {
        lease()->execute(
            std::string("INSERT INTO users (") + kUserColumns + ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
            userParams(user));
    } catch (const StorageConstraintError &e) {
        if (e.kind() == StorageConstraintError::Kind::Unique)
            return false;
        throw;
    }
    return true;
}

std::optional<UserRecord> PostgresStorage::userWhere(const char *column, const std::string &value)
{
    const auto result
        = lease()->execute(std::string("SELECT ") + kUserColumns + " FROM users WHERE " + column + " = $1", {value});
    if (result.rows() == 0)
        return std::nullopt;
    return readUser(result);
}

std::optional<UserRecord> PostgresStorage::userById(const std::string &id)
{
    return userWhere("id", id);
}

std::optional<UserRecord> PostgresStorage::userByEmail(const std::string &email)
{
    return userWhere("email", email);
}

void PostgresStorage::saveUser(const UserRecord &user)
{
    lease()->execute("UPDATE users SET email = $2, password_hash = $3, user_metadata = $4, created_at = $5, "
                     "updated_at = $6, email_confirmed_at = $7, confirmation_sent_at = $8, "
                     "recovery_sent_at = $9, last_sign_in_at = $10 WHERE id = $1",
        userParams(user));
}

bool PostgresStorage::deleteUser(const std::string &id)
{
    // The rows go by cascade; the change trigger reports each one to its owner's streams.
    return lease()->execute("DELETE FROM users WHERE id = $1", {id}).affected() > 0;
}

void PostgresStorage::saveCode(const OneTimeCodeRecord &code)
{
    lease()->execute("INSERT INTO one_time_codes "
                     "(user_id, purpose, code_hash, expires_at, failed_attempts, password_hash, user_metadata) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (user_id, purpose) DO UPDATE SET "
                     "code_hash = EXCLUDED.code_hash, expires_at = EXCLUDED.expires_at, "
                     "failed_attempts = EXCLUDED.failed_attempts, "
                     "password_hash = coalesce(nullif(EXCLUDED.password_hash, ''), one_time_codes.password_hash), "
                     "user_metadata = coalesce(nullif(EXCLUDED.user_metadata, ''), one_time_codes.user_metadata)",
        {code.userId, std::string(purposeName(code.purpose)), code.codeHash, code.expiresAt,
            std::int64_t {code.failedAttempts}, code.passwordHash, code.userMetadata});
}

std::optional<OneTimeCodeRecord> PostgresStorage::takeCodeAttempt(
    const std::string &userId, CodePurpose purpose, int maxAttempts, std::int64_t now)
{
    const auto result = lease()->execute(
        "UPDATE one_time_codes SET failed_attempts = failed_attempts + 1 WHERE user_id = $1 AND purpose = $2 "
        "AND failed_attempts < $3 AND expires_at > $4 RETURNING code_hash, expires_at, failed_attempts, password_hash, "
        "user_metadata",
        {userId, std::string(purposeName(purpose)), std::int64_t {maxAttempts}, now});
    if (result.rows() == 0)
        return std::nullopt;
    return OneTimeCodeRecord {userId, purpose, result.text(0, 0), result.integer(0, 1),
        static_cast<int>(result.integer(0, 2)), result.text(0, 3), result.text(0, 4)};
}

void PostgresStorage::deleteCodes(const std::string &userId)
{
    lease()->execute("DELETE FROM one_time_codes WHERE user_id = $1", {userId});
}

void PostgresStorage::createSession(const SessionRecord &session, std::int64_t now)
{
    auto db = lease();
    db->transaction([&] {
        db->execute(
            "INSERT INTO sessions (id, user_id, created_at, refresh_counter, amr_method) VALUES ($1, $2, $3, $4, $5)",
            {session.id, session.userId, session.createdAt, session.refreshCounter, session.amrMethod});
        db->execute("INSERT INTO refresh_issues (session_id, counter, issued_at) VALUES ($1, $2, $3)",
            {session.id, session.refreshCounter, now});
    });
}

std::optional<SessionRecord> PostgresStorage::findSession(const std::string &id)
{
    const auto result
        = lease()->execute("SELECT user_id, created_at, refresh_counter, amr_method FROM sessions WHERE id = $1", {id});
    if (result.rows() == 0)
        return std::nullopt;
    return SessionRecord {id, result.text(0, 0), result.integer(0, 1), result.integer(0, 2), result.text(0, 3)};
}

bool PostgresStorage::advanceRefreshCounter(const std::string &sessionId, std::int64_t fromCounter, std::int64_t now)
{
    auto db = lease();
    return db->transaction([&] {
        // The row lock of this UPDATE decides between racing refreshes, whichever process runs them.
        if (db->execute(
                  "UPDATE sessions SET refresh_counter = refresh_counter + 1 WHERE id = $1 AND refresh_counter = $2",
                  {sessionId, fromCounter})
                .affected()
            == 0)
            return false;
        db->execute("INSERT INTO refresh_issues (session_id, counter, issued_at) VALUES ($1, $2, $3)",
            {sessionId, fromCounter + 1, now});
        db->execute("DELETE FROM refresh_issues WHERE session_id = $1 AND counter < $2 AND issued_at < $3",
            {sessionId, fromCounter, now - kRefreshHistoryMicros});
        return true;
    });
}

std::optional<std::int64_t> PostgresStorage::refreshIssuedAt(const std::string &sessionId, std::int64_t counter)
{
    const auto result = lease()->execute(
        "SELECT issued_at FROM refresh_issues WHERE session_id = $1 AND counter = $2", {sessionId, counter});
    if (result.rows() == 0)
        return std::nullopt;
    return result.integer(0, 0);
}

void PostgresStorage::deleteSession(const std::string &id)
{
    lease()->execute("DELETE FROM sessions WHERE id = $1", {id});
}

void PostgresStorage::deleteUserSessions(const std::string &userId, const std::string &keep)
{
    lease()->execute("DELETE FROM sessions WHERE user_id = $1 AND id <> $2", {userId, keep});
}

std::vector<RowValues> PostgresStorage::selectRows(const RowSelect &select, const std::string &ownerUid)
{
    const SqlStatement statement = m_sql.select(select, ownerUid);
    return readRows(lease()->execute(statement.text, statement.params), select.columns);
}

std::vector<RowValues> PostgresStorage::insertRows(
    const TableSchema &table, const std::vector<RowValues> &rows, std::int64_t now)
{
    const std::string creato = isoTimestamp(now);
    auto db = lease();
    return db->transaction([&] {
        std::vector<RowValues> inserted;
        for (const RowValues &row : rows) {
            const SqlStatement statement = m_sql.insert(table, row, creato);
            auto one = readRows(db->execute(statement.text, statement.params), allColumns(table));
            inserted.insert(inserted.end(), one.begin(), one.end());
        }
        return inserted;
    });
}

std::vector<RowValues> PostgresStorage::updateRows(const TableSchema &table, const std::vector<RowFilter> &filters,
    const std::string &ownerUid, const RowValues &changes)
{
    const SqlStatement statement = m_sql.update(table, filters, ownerUid, changes);
    return readRows(lease()->execute(statement.text, statement.params), allColumns(table));
}

std::vector<RowValues> PostgresStorage::deleteRows(
    const TableSchema &table, const std::vector<RowFilter> &filters, const std::string &ownerUid)
{
    const SqlStatement statement = m_sql.remove(table, filters, ownerUid);
    return readRows(lease()->execute(statement.text, statement.params), allColumns(table));
}

void PostgresStorage::setChangeListener(RowChangeListener listener)
{
    m_listener = std::move(listener);
    // Read here, not in the thread: a change committed once this returns must be streamed.
    const std::int64_t lastSeen = lease()->execute("SELECT coalesce(max(id), 0) FROM row_changes").integer(0, 0);
    m_follower = std::jthread([this, lastSeen](std::stop_token stop) { followChanges(stop, lastSeen); });
}

void PostgresStorage::followChanges(std::stop_token stop, std::int64_t lastSeen)
{
    // lastSeen survives reconnects: nothing committed meanwhile is skipped.
    std::int64_t nextCleanup = 0;
    while (!stop.stop_requested()) {
        try {
            PgConnection db(m_url);
            db.execute(std::string("LISTEN ") + kRowChangesChannel);
            while (!stop.stop_requested()) {
                const auto batch = db.execute("SELECT id, table_name, change_type, record::text, old_record::text, "
                                              "committed_at FROM row_changes WHERE id > $1 ORDER BY id LIMIT 1000",
                    {lastSeen});
                for (int r = 0; r < batch.rows(); ++r) {
                    lastSeen = batch.integer(r, 0);
                    const TableSchema *table = findTable(batch.text(r, 1));
                    const auto type = changeTypeOf(batch.text(r, 2));
                    if (!table || !type)
                        continue;
                    RowChange change {table, *type, {}, {}, batch.integer(r, 5)};
                    if (!batch.isNull(r, 3))
                        change.record = rowFromStoredJson(*table, batch.text(r, 3));
                    if (!batch.isNull(r, 4))
                        change.oldRecord = rowFromStoredJson(*table, batch.text(r, 4));
                    m_listener(change);
                }
                if (batch.rows() == 1000)
                    continue;
                const std::int64_t now = SystemClock().nowMicros();
                if (now >= nextCleanup) {
                    db.execute("DELETE FROM row_changes WHERE committed_at < $1", {now - kChangeHistoryMicros});
                    nextCleanup = now + 60 * 1000000;
                }
                // A notification wakes the loop at once; the timeout only bounds the wait for a stop.
                pollfd waiting {db.socket(), POLLIN, 0};
                ::poll(&waiting, 1, 500);
                db.takeNotifications();
            }
        } catch (const std::exception &e) {
            logError(std::string("row change stream interrupted, reconnecting: ") + e.what());
            for (int i = 0; i < 10 && !stop.stop_requested(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}
