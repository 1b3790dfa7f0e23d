#include "store/sqlite/sqlite_storage.h"

#include "common/clock.h"
#include "store/sqlite/sqlite_connection.h"
#include "store/sqlite/sqlite_migrations.h"

#include <mutex>

namespace {
// The one connection, held by one unit of work at a time.
class SqliteLease final : public SqlConnection
{
public:
    SqliteLease(std::mutex &mutex, SqliteConnection &db)
        : m_lock(mutex)
        , m_db(db)
    { }

    SqlResult run(const std::string &sql, const std::vector<CellValue> &params,
        const std::vector<ColumnType> &resultTypes) override
    {
        auto statement = m_db.kept(sql);
        for (std::size_t i = 0; i < params.size(); ++i)
            statement.bind(static_cast<int>(i + 1), params[i]);
        SqlResult result;
        // Stepping to the end also finishes a write with RETURNING, so it is counted.
        while (statement.step()) {
            std::vector<CellValue> row;
            row.reserve(resultTypes.size());
            for (std::size_t c = 0; c < resultTypes.size(); ++c)
                row.push_back(statement.cell(static_cast<int>(c), resultTypes[c]));
            result.rows.push_back(std::move(row));
        }
        result.affected = m_db.changes();
        return result;
    }

    // BEGIN IMMEDIATE already makes this the only writer until it commits.
    void holdUntilCommit(const std::string &) override { }

protected:
    void begin() override { m_db.kept("BEGIN IMMEDIATE").run(); }
    void commit() override { m_db.kept("COMMIT").run(); }
    void rollback() noexcept override
    {
        try {
            m_db.execute("ROLLBACK");
        } catch (...) {
            // SQLite already rolled back (a failed COMMIT, a full disk): nothing is open.
        }
    }

private:
    std::unique_lock<std::mutex> m_lock;
    SqliteConnection &m_db;
};

class SqliteDatabase final : public SqlDatabase
{
public:
    explicit SqliteDatabase(const std::filesystem::path &file)
        : m_db(file)
    {
        m_db.execute("PRAGMA journal_mode = WAL");
        m_db.execute("PRAGMA synchronous = FULL");
        m_db.execute("PRAGMA foreign_keys = ON");
        migrateSqlite(m_db);
    }

    std::unique_ptr<SqlConnection> connect() override { return std::make_unique<SqliteLease>(m_mutex, m_db); }
    PlaceholderStyle placeholders() const override { return PlaceholderStyle::Question; }

    void setChangeListener(RowChangeListener listener) override
    {
        std::lock_guard lock(m_mutex);
        m_listener = std::move(listener);
    }

    // This server is the database's only writer: it tells of each write itself.
    bool announcesWrites() const override { return true; }

    // Called with the connection held, so listeners see changes in commit order.
    void announce(ChangeType type, const TableSchema &table, const std::vector<RowValues> &rows) override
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

private:
    std::mutex m_mutex;
    SqliteConnection m_db;
    RowChangeListener m_listener;
};
} // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path &file)
    : Storage(std::make_unique<SqliteDatabase>(file))
{ }
