/*
 * Wraps libpq so that connections and results free themselves and failures turn into exceptions.
 * execute() turns each CellValue into text, runs the statement and returns a PgResult, whose
 * accessors convert the server's text back into typed values. transaction() and the LISTEN helpers
 * work on the same connection, which has no locking of its own.
 */
#include "store/postgres/pg_connection.h"

#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>

namespace {
// Expects a state of class 23, which execute() checks first. Codes not listed here, such as 23514
// for a failed CHECK, end up as Check.
StorageConstraintError::Kind constraintKind(const std::string &state)
{
    if (state == "23505")
        return StorageConstraintError::Kind::Unique;
    if (state == "23503")
        return StorageConstraintError::Kind::ForeignKey;
    if (state == "23502")
        return StorageConstraintError::Kind::NotNull;
    return StorageConstraintError::Kind::Check;
}

// An empty optional stands for SQL NULL; execute() passes it to libpq as a null pointer.
std::optional<std::string> paramText(const CellValue &value)
{
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    if (const auto *flag = std::get_if<bool>(&value))
        return std::string(*flag ? "true" : "false");
    if (const auto *text = std::get_if<std::string>(&value)) {
        // libpq reads text parameters up to their first NUL: refuse rather than store or
        // match only part of the value.
        if (text->find('\0') != std::string::npos)
            throw std::invalid_argument("PostgreSQL text cannot hold U+0000");
        return *text;
    }
    return std::nullopt;
}
} // namespace

std::string redactedDatabaseUrl(const std::string &url)
{
    const auto scheme = url.find("://");
    const auto at = url.rfind('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme)
        return url;
    const auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at)
        return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

PgResult::~PgResult()
{
    // A moved-from result holds null, so the libpq result is cleared once.
    if (m_result)
        PQclear(m_result);
}

int PgResult::rows() const
{
    return PQntuples(m_result);
}

int PgResult::affected() const
{
    // libpq gives an empty string for statements without a row count, such as BEGIN, and atoi
    // turns that into 0.
    return std::atoi(PQcmdTuples(m_result));
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

std::string PgResult::text(int row, int column) const
{
    return std::string(PQgetvalue(m_result, row, column), static_cast<std::size_t>(PQgetlength(m_result, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const
{
    // NULL reads as empty text, on which stoll throws. Use optionalInteger() or check isNull()
    // where a column can be NULL.
    return std::stoll(text(row, column));
}

std::optional<std::int64_t> PgResult::optionalInteger(int row, int column) const
{
    if (isNull(row, column))
        return std::nullopt;
    return integer(row, column);
}

CellValue PgResult::cell(int row, int column, ColumnType type) const
{
    if (isNull(row, column))
        return {};
    switch (type) {
    case ColumnType::Integer:
        return integer(row, column);
    case ColumnType::Boolean:
        // The text format writes booleans as "t" and "f", unlike the "true" and "false" sent as
        // parameters.
        return text(row, column) == "t";
    case ColumnType::Text:
        break;
    }
    return text(row, column);
}

PgConnection::PgConnection(const std::string &url)
    : m_conn(PQconnectdb(url.c_str()))
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The message is copied before PQfinish frees it. The cleanup has to happen here because a
        // constructor that throws never gets its destructor run.
        const std::string reason = PQerrorMessage(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw std::runtime_error("cannot connect to " + redactedDatabaseUrl(url) + ": " + reason);
    }
    execute("SET client_min_messages = warning");
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

PgResult PgConnection::execute(const std::string &sql, const std::vector<CellValue> &params)
{
    // values only points into these strings, so texts must stay alive and unchanged until the call
    // to libpq returns.
    std::vector<std::optional<std::string>> texts;
    texts.reserve(params.size());
    for (const CellValue &value : params)
        texts.push_back(paramText(value));
    std::vector<const char *> values;
    for (const auto &text : texts)
        values.push_back(text ? text->c_str() : nullptr);
    // Without parameters the simple protocol runs scripts of several statements (migrations).
    pg_result *raw = params.empty() ? PQexec(m_conn, sql.c_str())
                                    : PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
    // Taking ownership before the status check means the result is cleared on the throwing paths
    // too.
    PgResult result(raw);
    // libpq returns a null result when it is out of memory or cannot send the command; the error
    // text then comes from the connection.
    const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const char *state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(m_conn);
    if (state && std::string(state).rfind("23", 0) == 0)
        throw StorageConstraintError(constraintKind(state), message);
    throw std::runtime_error("PostgreSQL: " + message);
}

void PgConnection::rollback() noexcept
{
    // A lost connection is not reported as idle, so ROLLBACK is tried there as well and its
    // failure ignored; PQclear accepts null.
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        PQclear(PQexec(m_conn, "ROLLBACK"));
}

int PgConnection::socket() const
{
    return PQsocket(m_conn);
}

std::vector<std::string> PgConnection::takeNotifications()
{
    std::vector<std::string> names;
    // Reads whatever has arrived without waiting for more; PQnotifies only looks at input already
    // consumed.
    if (!PQconsumeInput(m_conn))
        throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(m_conn));
    while (PGnotify *notify = PQnotifies(m_conn)) {
        names.emplace_back(notify->relname);
        // Each notification is allocated by libpq and must be freed by the caller.
        PQfreemem(notify);
    }
    return names;
}

bool PgConnection::healthy() const
{
    return PQstatus(m_conn) == CONNECTION_OK;
}
