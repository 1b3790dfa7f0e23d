#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// A thin RAII layer over the SQLite C API for the device's own files. Every failure is a
// SqliteFileError with SQLite's text: callers log it and tell the user in their own words.
class SqliteFileError : public std::runtime_error
{
public:
    SqliteFileError(const std::string &what, int code)
        : std::runtime_error(what)
        , m_code(code)
    { }

    // The file could not be used now (locked, no space, no access): what it holds may be
    // sound. Otherwise SQLite found the content itself wrong.
    bool aboutTheDevice() const;

private:
    int m_code;
};

class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    SqliteStatement &bind(int index, const QString &value);
    SqliteStatement &bind(int index, qint64 value);
    // True while a row is available.
    bool step();
    void run() { step(); }

    qint64 integer(int column) const;
    // None when the column is null or not a text.
    std::optional<QString> text(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

class SqliteFile
{
public:
    // Opens an existing file for reading and writing; never creates one.
    explicit SqliteFile(const QString &path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    void execute(const char *sql);
    SqliteStatement prepare(const char *sql) { return SqliteStatement(m_db, sql); }

    // Runs fn inside BEGIN IMMEDIATE ... COMMIT: all of it reaches the file or none.
    template<typename Fn> void transaction(Fn &&fn)
    {
        execute("BEGIN IMMEDIATE");
        try {
            fn();
            execute("COMMIT");
        } catch (...) {
            execute("ROLLBACK");
            throw;
        }
    }

private:
    sqlite3 *m_db = nullptr;
};
