/*
 * Wraps an SQLite connection and its prepared statements, turning failed calls into
 * SqliteFileError with SQLite's message and code. A statement is prepared on construction, has its
 * parameters bound, is stepped row by row, and is finalized by its destructor. It must end before
 * its SqliteFile does, because sqlite3_close refuses a connection with unfinalized statements.
 */
#include "backend/offline/sqlite_file.h"

#include <sqlite3.h>

namespace {
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw SqliteFileError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"),
        db ? sqlite3_errcode(db) : SQLITE_NOMEM);
}
} // namespace

bool SqliteFileError::aboutTheDevice() const
{
    // Extended codes keep the primary one in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR.
    switch (m_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    // On failure SQLite leaves the statement null, so a constructor that throws has nothing to
    // finalize.
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement &SqliteStatement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    fail(m_db, "step");
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<QString> SqliteStatement::text(int column) const
{
    // Asked first, because sqlite3_column_text would convert a number to text and hide the wrong
    // type.
    if (sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

SqliteFile::SqliteFile(const QString &path)
{
    const QByteArray name = path.toUtf8();
    // Without the create flag a missing file is an error. SQLITE_OPEN_NOMUTEX leaves it to callers
    // not to use one connection from two threads at once.
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string reason = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        const int code = m_db ? sqlite3_errcode(m_db) : SQLITE_NOMEM;
        sqlite3_close(m_db);
        throw SqliteFileError("open: " + reason, code);
    }
    // The app and velandra-cli may write one copy at the same moment: the second waits.
    sqlite3_busy_timeout(m_db, 2000);
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(m_db);
}

void SqliteFile::execute(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(m_db);
        // The reason already holds its own copy of the text, so the message can be freed before
        // the throw.
        sqlite3_free(message);
        throw SqliteFileError(reason, sqlite3_errcode(m_db));
    }
}
