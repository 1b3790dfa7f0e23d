#pragma once

#include "store/row_change.h"
#include "store/row_values.h"
#include "store/session_end.h"
#include "store/sql_builder.h"
#include "store/transaction.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the storage resources need of a database engine: a connection for one unit of work,
// its SQL dialect, and where committed row changes come from. Each statement of the
// resources is written once, with "?" placeholders (never a "?" anywhere else in its
// text); an engine that numbers its placeholders rewrites them.

// Every row a statement returned, read as the column types it was given, and how many rows
// an INSERT, UPDATE or DELETE touched.
struct SqlResult
{
    std::vector<std::vector<CellValue>> rows;
    std::int64_t affected = 0;
};

std::string textOf(const CellValue &cell); // "" for null
std::int64_t integerOf(const CellValue &cell); // 0 for null
std::optional<std::int64_t> optionalIntegerOf(const CellValue &cell);

// Held for one unit of work; destroying it gives the connection back (and, for SQLite,
// lets the next writer in). Errors are exceptions: a constraint violation a
// StorageConstraintError, anything else std::runtime_error.
class SqlConnection
{
public:
    virtual ~SqlConnection() = default;

    virtual SqlResult run(const std::string &sql, const std::vector<CellValue> &params = {},
        const std::vector<ColumnType> &resultTypes = {})
        = 0;

    // Inside a transaction: waits while another transaction holds `key`, then holds it until
    // this one ends, so a count read after it stays true until the commit.
    virtual void holdUntilCommit(const std::string &key) = 0;

    // Runs fn between BEGIN and COMMIT; rolls back when fn or the commit throws.
    template<typename Fn> auto transaction(Fn &&fn)
    {
        return runTransaction([this] { begin(); }, std::forward<Fn>(fn), [this] { commit(); }, [this] { rollback(); });
    }

protected:
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
};

class SqlDatabase
{
public:
    virtual ~SqlDatabase() = default;

    virtual std::unique_ptr<SqlConnection> connect() = 0;
    // How row statements are spelled for this engine.
    virtual PlaceholderStyle placeholders() const = 0;

    // Change notification. An engine whose database records committed changes itself
    // (PostgreSQL's trigger, for every server sharing it) follows that record; one whose
    // server is the only writer (SQLite) is told of each write by `announce`, called while
    // the writing connection is still held so listeners hear changes in commit order.
    virtual void setChangeListener(RowChangeListener listener) = 0;
    virtual bool announcesWrites() const = 0;
    virtual void announce(ChangeType type, const TableSchema &table, const std::vector<RowValues> &rows) = 0;

    // Ended sessions. The resource that ends them tells the listener at once, on every
    // engine; an engine shared by several server processes also tells it of the sessions
    // the others end, as its change record brings them (so a session may be told twice).
    void setSessionEndListener(SessionEndListener listener);
    void announceSessionEnds(const std::vector<EndedSession> &sessions);

private:
    std::mutex m_sessionEndMutex; // the listener may be set while an engine's thread reads
    SessionEndListener m_sessionEndListener;
};
