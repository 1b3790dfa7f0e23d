/*
 * Wraps SQLite connections and statements so that destructors release the handles and failures
 * become exceptions. A statement is prepared, bound from index 1, stepped row by row and read by
 * column from 0. It either belongs to its wrapper, which finalizes it, or stays in the
 * connection's bounded cache and is only reset between uses; no wrapper may outlive its
 * connection.
 */
#include "store/sqlite/sqlite_connection.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {
[[noreturn]] void fail(sqlite3 *db, int rc, const std::string &what)
{
    const std::string message = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // The extended code tells one kind of constraint from another, where the plain code is just
    // SQLITE_CONSTRAINT. Both it and the message describe the connection's latest call, so this
    // has to run before another call on it.
    switch (db ? sqlite3_extended_errcode(db) : rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        throw StorageConstraintError(StorageConstraintError::Kind::Unique, message);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        throw StorageConstraintError(StorageConstraintError::Kind::ForeignKey, message);
    case SQLITE_CONSTRAINT_NOTNULL:
        throw StorageConstraintError(StorageConstraintError::Kind::NotNull, message);
    case SQLITE_CONSTRAINT_CHECK:
        throw StorageConstraintError(StorageConstraintError::Kind::Check, message);
    default:
        throw std::runtime_error(message);
    }
}
} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const std::string &sql)
    : m_db(db)
{
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc, "prepare");
}

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *kept)
    : m_db(db)
    , m_statement(kept)
    , m_kept(true)
{ }

SqliteStatement::~SqliteStatement()
{
    if (!m_kept) {
        sqlite3_finalize(m_statement);
        return;
    }
    // Reset ends its read or write at once (a statement left part-way holds the database).
    sqlite3_reset(m_statement);
    // Reset leaves bound values in place; clearing them keeps one use's parameters from carrying
    // over into the next.
    sqlite3_clear_bindings(m_statement);
}

SqliteStatement &SqliteStatement::bind(int index, const CellValue &value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value))
        rc = sqlite3_bind_null(m_statement, index);
    else if (const auto *number = std::get_if<std::int64_t>(&value))
        rc = sqlite3_bind_int64(m_statement, index, *number);
    else if (const auto *flag = std::get_if<bool>(&value))
        rc = sqlite3_bind_int64(m_statement, index, *flag ? 1 : 0);
    else {
        // SQLITE_TRANSIENT makes SQLite copy the text, needed because the value may be a
        // temporary, as in the string overload of bind, gone before the step.
        const auto &text = std::get<std::string>(value);
        rc = sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        fail(m_db, rc, "bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const std::optional<std::int64_t> &value)
{
    return value ? bind(index, *value) : bind(index, CellValue {});
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db, rc, "step");
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::text(int column) const
{
    const auto *bytes = sqlite3_column_text(m_statement, column);
    // Asked after the text, so the size is that of the UTF-8 form; with it, text holding a NUL
    // byte is read whole.
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes ? std::string(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::int64_t> SqliteStatement::optionalInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

CellValue SqliteStatement::cell(int column, ColumnType type) const
{
    // Checked first because SQLite reads NULL as 0 for an integer, which would lose the
    // difference.
    if (isNull(column))
        return {};
    switch (type) {
    case ColumnType::Integer:
        return integer(column);
    case ColumnType::Boolean:
        return integer(column) != 0;
    case ColumnType::Text:
        break;
    }
    return text(column);
}

SqliteConnection::SqliteConnection(const std::filesystem::path &file)
{
    const int rc = sqlite3_open_v2(
        file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle to be closed, and its message has to be copied
        // before that.
        const std::string reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open database " + file.string() + ": " + reason);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteConnection::~SqliteConnection()
{
    // sqlite3_close refuses while a statement is unfinalized, so the kept ones go first.
    for (const auto &[sql, statement] : m_kept)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

SqliteStatement SqliteConnection::kept(const std::string &sql)
{
    if (const auto found = m_kept.find(sql); found != m_kept.end())
        return SqliteStatement(m_db, found->second);
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v3(
        m_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(m_db, rc, "prepare");
    }
    // Room is made only after the new text has prepared, so SQL that fails to prepare evicts
    // nothing. With 128 held, the next new text drops the one prepared longest ago, however
    // recently it was used; that one must not be in use.
    if (m_kept.size() >= kKeptStatements) {
        const auto oldest = m_kept.find(m_keptOrder.front());
        sqlite3_finalize(oldest->second);
        m_kept.erase(oldest);
        m_keptOrder.pop_front();
    }
    m_kept.emplace(sql, statement);
    m_keptOrder.push_back(sql);
    return SqliteStatement(m_db, statement);
}

void SqliteConnection::execute(const std::string &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        sqlite3_free(error);
        fail(m_db, rc, "execute");
    }
}

int SqliteConnection::changes() const
{
    // Counts the rows of the latest INSERT, UPDATE or DELETE itself, without those changed by
    // triggers or foreign key cascades.
    return sqlite3_changes(m_db);
}
