/*
 * Connects the storage layer to PostgreSQL through a bounded connection pool and one background
 * thread that turns logged changes into listener calls. Construction migrates the schema on the
 * first pooled connection before requests can lease one. A unit of work leases a connection, and
 * the lease's destructor puts it back, so the pool's state is shared under one mutex. Writes are
 * not reported by the code that makes them: the follower reads row_changes by rising id on a
 * connection of its own, remembers the last id seen, and passes on row changes and ended sessions
 * in that order.
 */
#include "store/postgres/postgres_storage.h"

#include "common/clock.h"
#include "common/log.h"
#include "common/server_metrics.h"
#include "store/postgres/pg_connection.h"
#include "store/postgres/postgres_migrations.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <stop_token>
#include <thread>
#include <vector>

namespace {
CellValue cellFromStoredJson(const nlohmann::json &value)
{
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string())
        return value.get<std::string>();
    // JSON null ends up here as the empty cell, and so does a kind no cell can hold, such as a
    // fraction, an array or an object.
    return {};
}

// A row as the change trigger stored it (to_jsonb of the row), typed by the schema.
RowValues rowFromStoredJson(const TableSchema &table, const std::string &text)
{
    RowValues row;
    // The false turns off exceptions: malformed text gives a discarded value, which is not an
    // object, so the caller gets an empty row.
    const auto object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object())
        return row;
    // Walking the schema, not the JSON, gives the cells in schema order and drops keys the schema
    // lacks. A column missing from the JSON is left out of the row rather than set to null, so a
    // partial old record stays partial.
    for (const ColumnSchema &column : table.columns) {
        if (const auto value = object.find(column.name); value != object.end())
            row.emplace_back(&column, cellFromStoredJson(*value));
    }
    return row;
}

// The change record also carries ended sessions (their id and user), under this name.
constexpr const char *kEndedSessionsName = "sessions";

// Empty or malformed text, or an id that is not a string, gives nullopt, and followChanges then
// announces nothing. A missing user_id becomes an empty string.
std::optional<EndedSession> endedSessionFromStoredJson(const std::string &text)
{
    const auto object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object() || !object.contains("id") || !object["id"].is_string())
        return std::nullopt;
    return EndedSession {object["id"].get<std::string>(), object.value("user_id", "")};
}

// Compares with changeTypeName, so the names read back are the very ones the rest of the server
// uses. An unknown name gives nullopt and its record is skipped.
std::optional<ChangeType> changeTypeOf(const std::string &name)
{
    for (ChangeType type : {ChangeType::Insert, ChangeType::Update, ChangeType::Delete}) {
        if (name == changeTypeName(type))
            return type;
    }
    return std::nullopt;
}

// How long committed changes stay readable for a process that fell behind (a reconnect).
constexpr std::int64_t kChangeHistoryMicros = std::int64_t {300} * 1000000;

// The statements are written with "?"; PostgreSQL numbers its parameters.
std::string numberedPlaceholders(const std::string &sql)
{
    // "a = ? AND b = ?" becomes "a = $1 AND b = $2". Each question mark counts, even one inside a
    // quoted literal, so literals in a statement must not contain any. Text without one passes
    // through unchanged.
    std::string numbered;
    numbered.reserve(sql.size() + 16);
    int next = 0;
    for (char c : sql) {
        if (c == '?')
            numbered += '$' + std::to_string(++next);
        else
            numbered += c;
    }
    return numbered;
}

class PostgresDatabase;

constexpr int kHeldKeyClass = 615141; // the class of holdUntilCommit's advisory locks

// A pooled connection, given back when the unit of work ends.
class PgLease final : public SqlConnection
{
public:
    // Takes sole ownership of the connection but keeps a plain reference to the pool, so a lease
    // must not outlive its database.
    PgLease(PostgresDatabase &owner, std::unique_ptr<PgConnection> connection)
        : m_owner(owner)
        , m_connection(std::move(connection))
    { }
    ~PgLease() override;

    SqlResult run(const std::string &sql, const std::vector<CellValue> &params,
        const std::vector<ColumnType> &resultTypes) override
    {
        const PgResult rows = m_connection->execute(numberedPlaceholders(sql), params);
        SqlResult result;
        result.rows.reserve(static_cast<std::size_t>(rows.rows()));
        for (int r = 0; r < rows.rows(); ++r) {
            std::vector<CellValue> row;
            row.reserve(resultTypes.size());
            // Cells are read by position: resultTypes[c] must describe the statement's column c.
            // With no result types the rows come back empty and affected is what counts.
            for (std::size_t c = 0; c < resultTypes.size(); ++c)
                row.push_back(rows.cell(r, static_cast<int>(c), resultTypes[c]));
            result.rows.push_back(std::move(row));
        }
        result.affected = rows.affected();
        return result;
    }

    // The two-key form: a space of its own, apart from the change log's one-key lock.
    void holdUntilCommit(const std::string &key) override
    {
        // PostgreSQL frees this lock when the transaction ends, so it has to be taken between
        // begin() and commit(); outside a transaction it would be gone as soon as the statement
        // finished. Two keys with the same hash share a lock, which costs a needless wait but lets
        // nobody through early.
        m_connection->execute(
            "SELECT pg_advisory_xact_lock(" + std::to_string(kHeldKeyClass) + ", hashtext($1))", {key});
    }

protected:
    void begin() override { m_connection->execute("BEGIN"); }
    void commit() override { m_connection->execute("COMMIT"); }
    void rollback() noexcept override { m_connection->rollback(); }

private:
    PostgresDatabase &m_owner;
    std::unique_ptr<PgConnection> m_connection;
};

class PostgresDatabase final : public SqlDatabase
{
public:
    PostgresDatabase(std::string url, unsigned poolSize)
        : m_url(std::move(url))
        , m_available(poolSize)
    {
        // The pool needs room for at least one connection, since take() waits until there is one.
        // With a size of 4, this leaves m_available at 3 and one idle connection.
        auto first = take();
        migratePostgres(*first);
        giveBack(std::move(first));
    }

    ~PostgresDatabase() override
    {
        // The follower uses m_url and m_listener, so it must have ended before the members go. It
        // checks for the stop between batches and after each wait.
        if (m_follower.joinable()) {
            m_follower.request_stop();
            m_follower.join();
        }
    }

    std::unique_ptr<SqlConnection> connect() override { return std::make_unique<PgLease>(*this, take()); }
    PlaceholderStyle placeholders() const override { return PlaceholderStyle::Dollar; }

    void setChangeListener(RowChangeListener listener) override
    {
        // Set before the thread starts, so the follower can read it without a lock.
        m_listener = std::move(listener);
        // Read here, not in the thread: a change committed once this returns must be streamed.
        const std::int64_t lastSeen = integerOf(
            connect()->run("SELECT coalesce(max(id), 0) FROM row_changes", {}, {ColumnType::Integer}).rows.at(0).at(0));
        m_follower = std::jthread([this, lastSeen](std::stop_token stop) { followChanges(stop, lastSeen); });
    }

    // The change trigger records every write, whichever server made it; the follower reads them.
    bool announcesWrites() const override { return false; }
    // Empty on purpose: the trigger's record reaches the listener through the follower, and a call
    // from here would deliver this server's own writes twice.
    void announce(ChangeType, const TableSchema &, const std::vector<RowValues> &) override { }

    void giveBack(std::unique_ptr<PgConnection> connection)
    {
        if (ServerMetrics *metrics = serverMetrics())
            metrics->addDatabaseConnectionsInUse(-1);
        // The idle connections, m_available and the leases in use add up to the pool size. A
        // returned connection therefore goes either to m_idle or back into m_available as a free
        // slot, and one waiter is woken in both cases.
        std::lock_guard lock(m_poolMutex);
        if (connection && connection->healthy())
            m_idle.push_back(std::move(connection));
        else
            ++m_available; // a broken connection is dropped; the next lease opens a new one
        m_poolChanged.notify_one();
    }

private:
    std::unique_ptr<PgConnection> take()
    {
        ServerMetrics *metrics = serverMetrics();
        std::unique_lock lock(m_poolMutex);
        // Counted before the wait, and just when neither an idle connection nor a free slot
        // exists, so the metric shows how often requests had to queue.
        if (metrics && m_idle.empty() && m_available == 0)
            metrics->countDatabaseWait();
        m_poolChanged.wait(lock, [this] { return !m_idle.empty() || m_available > 0; });
        if (metrics)
            metrics->addDatabaseConnectionsInUse(1);
        if (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            return connection;
        }
        // The slot is claimed under the lock, then the lock is released, so a slow connect does
        // not hold up others returning or taking connections.
        --m_available;
        lock.unlock();
        try {
            return std::make_unique<PgConnection>(m_url);
        } catch (...) {
            // Undoes both the metric and the claimed slot. Without this, each failed connect would
            // shrink the pool for good, and a waiter could sleep on although a slot is free.
            if (metrics)
                metrics->addDatabaseConnectionsInUse(-1);
            lock.lock();
            ++m_available;
            m_poolChanged.notify_one();
            throw;
        }
    }

    void followChanges(std::stop_token stop, std::int64_t lastSeen);

    const std::string m_url;
    std::mutex m_poolMutex;
    std::condition_variable m_poolChanged;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    unsigned m_available; // connections that may still be opened or taken
    RowChangeListener m_listener;
    std::jthread m_follower;
};

// Defined down here because it calls giveBack, which needs the complete PostgresDatabase.
PgLease::~PgLease()
{
    m_owner.giveBack(std::move(m_connection));
}

void PostgresDatabase::followChanges(std::stop_token stop, std::int64_t lastSeen)
{
    // lastSeen survives reconnects: nothing committed meanwhile is skipped.
    std::int64_t nextCleanup = 0;
    while (!stop.stop_requested()) {
        try {
            // Opened outside the pool, so the follower never takes a connection from requests.
            // LISTEN belongs to a connection and is repeated after each reconnect, ahead of the
            // first read, so that commits made after that read still notify.
            PgConnection db(m_url);
            db.execute(std::string("LISTEN ") + kRowChangesChannel);
            while (!stop.stop_requested()) {
                const auto batch = db.execute("SELECT id, table_name, change_type, record::text, old_record::text, "
                                              "committed_at FROM row_changes WHERE id > $1 ORDER BY id LIMIT 1000",
                    {lastSeen});
                for (int r = 0; r < batch.rows(); ++r) {
                    // Advanced before the record is handled, so skipped records count as seen, and
                    // one whose handling throws is not read again after the reconnect.
                    lastSeen = batch.integer(r, 0);
                    if (batch.text(r, 1) == kEndedSessionsName) {
                        // Told here, in the stream's order: a row written after the session
                        // ended is published only once its channels are gone.
                        if (auto ended = endedSessionFromStoredJson(batch.isNull(r, 4) ? "" : batch.text(r, 4)))
                            announceSessionEnds({std::move(*ended)});
                        continue;
                    }
                    const TableSchema *table = findTable(batch.text(r, 1));
                    const auto type = changeTypeOf(batch.text(r, 2));
                    // Records of a table or change type this server does not know are passed over,
                    // and the stream goes on.
                    if (!table || !type)
                        continue;
                    RowChange change {table, *type, {}, {}, batch.integer(r, 5)};
                    if (!batch.isNull(r, 3))
                        change.record = rowFromStoredJson(*table, batch.text(r, 3));
                    if (!batch.isNull(r, 4))
                        change.oldRecord = rowFromStoredJson(*table, batch.text(r, 4));
                    m_listener(change);
                }
                // A full batch means more may be waiting, so read again without cleanup or sleep.
                // With 2500 pending changes the batches are 1000, 1000 and 500, and the wait comes
                // after the third.
                if (batch.rows() == 1000)
                    continue;
                const std::int64_t now = SystemClock().nowMicros();
                // Runs on the first pass and then at most once a minute, deleting records more
                // than five minutes old. nextCleanup lives outside the try, so reconnecting does
                // not bring it forward.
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
            // One second in ten slices, so a stop request is noticed within about a tenth of it.
            for (int i = 0; i < 10 && !stop.stop_requested(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}
} // namespace

// Connects and migrates before returning, so an exception from either leaves no storage object
// behind.
PostgresStorage::PostgresStorage(std::string url, unsigned poolSize)
    : Storage(std::make_unique<PostgresDatabase>(std::move(url), poolSize))
{ }
