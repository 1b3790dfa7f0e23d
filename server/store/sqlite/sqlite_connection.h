#pragma once

#include "store/records.h"
#include "store/transaction.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// A thin RAII layer over the SQLite C API. Errors become exceptions: constraint
// violations a StorageConstraintError, the rest std::runtime_error with SQLite's text
// (logged by the server, never shown to clients).
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const std::string &sql);
    // One of the connection's kept statements: reset, not finalized, when done.
    SqliteStatement(sqlite3 *db, sqlite3_stmt *kept);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int index, const CellValue &value);
    SqliteStatement &bind(int index, const std::string &value) { return bind(index, CellValue {value}); }
    SqliteStatement &bind(int index, std::int64_t value) { return bind(index, CellValue {value}); }
    SqliteStatement &bind(int index, const std::optional<std::int64_t> &value);
    // True while a row is available.
    bool step();
    void run() { step(); }

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    CellValue cell(int column, ColumnType type) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    bool m_kept = false;
};

class SqliteConnection
{
public:
    explicit SqliteConnection(const std::filesystem::path &file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    void execute(const std::string &sql);
    SqliteStatement prepare(const std::string &sql) { return SqliteStatement(m_db, sql); }
    // The same, prepared once per text and kept: preparing costs a small statement about
    // as much as running it. At most kKeptStatements are kept (the texts follow the shapes
    // of clients' queries); one kept statement is in use at a time per text, which holds
    // as each is stepped to its end before the next statement runs.
    SqliteStatement kept(const std::string &sql);
    int changes() const;

    static constexpr std::size_t kKeptStatements = 128;

    // Runs fn inside BEGIN IMMEDIATE ... COMMIT; rolls back when fn throws.
    template<typename Fn> auto transaction(Fn &&fn)
    {
        return runTransaction([this] { execute("BEGIN IMMEDIATE"); }, std::forward<Fn>(fn),
            [this] { execute("COMMIT"); }, [this] { execute("ROLLBACK"); });
    }

private:
    sqlite3 *m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *> m_kept;
    std::deque<std::string> m_keptOrder; // oldest first, the one given up when full
};
