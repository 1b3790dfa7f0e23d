#pragma once

#include "store/records.h"
#include "store/transaction.h"

#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

// One result of a statement, read as text (the server's text format).
class PgResult
{
public:
    explicit PgResult(pg_result *result)
        : m_result(result)
    { }
    ~PgResult();
    PgResult(PgResult &&other) noexcept
        : m_result(std::exchange(other.m_result, nullptr))
    { }
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int rows() const;
    int affected() const; // rows an INSERT, UPDATE or DELETE touched
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    std::optional<std::int64_t> optionalInteger(int row, int column) const;
    CellValue cell(int row, int column, ColumnType type) const;

private:
    pg_result *m_result;
};

// A thin RAII layer over libpq. Every value travels as a bound parameter. Errors become
// exceptions: constraint violations a StorageConstraintError, the rest
// std::runtime_error with the server's text (logged, never shown to clients).
class PgConnection
{
public:
    explicit PgConnection(const std::string &url);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    PgResult execute(const std::string &sql, const std::vector<CellValue> &params = {});

    // Runs fn between BEGIN and COMMIT; rolls back when fn throws.
    template<typename Fn> auto transaction(Fn &&fn)
    {
        return runTransaction(
            [this] { execute("BEGIN"); }, std::forward<Fn>(fn), [this] { execute("COMMIT"); }, [this] { rollback(); });
    }

    // For LISTEN: the socket to wait on, and the names of notifications that arrived.
    int socket() const;
    std::vector<std::string> takeNotifications();
    bool healthy() const;
    // Ends an open transaction, if any.
    void rollback() noexcept;

private:
    pg_conn *m_conn = nullptr;
};

// The URL without its password, for messages.
std::string redactedDatabaseUrl(const std::string &url);
