/*
 * Gives each test server its own database in the PostgreSQL cluster of the test run. The cluster's
 * admin URL is read from a file, and a caller's key is folded into a database name. One key gives
 * one name, so creating, finding again and dropping need no shared record. Statements run over
 * short-lived admin connections, opened and closed per statement.
 */
#include "support/test_database.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <libpq-fe.h>
#include <stdexcept>

namespace {
// Folds the key so that the name can stand unquoted in SQL: "/tmp/Ab-1" becomes
// "velandra__tmp_ab_1".
std::string databaseName(const std::string &key)
{
    std::string name = "velandra_";
    for (char c : key)
        name += std::isalnum(static_cast<unsigned char>(c))
            ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
            : '_';
    // PostgreSQL cuts identifiers at 63 bytes; cutting here keeps the name in the URL equal to the
    // one created.
    return name.substr(0, 63);
}

// Runs one statement as the cluster's admin; returns the SQLSTATE of a failure ("" on success).
std::string runAsAdmin(const std::string &clusterUrl, const std::string &sql)
{
    PGconn *conn = PQconnectdb(clusterUrl.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string reason = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test cluster: " + reason);
    }
    PGresult *result = PQexec(conn, sql.c_str());
    std::string state;
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        // A failure without a SQLSTATE, such as a lost connection, gets a placeholder, because an
        // empty string means success.
        const char *code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        state = code ? code : "?????";
    }
    PQclear(result);
    PQfinish(conn);
    return state;
}

std::string withDatabase(const std::string &clusterUrl, const std::string &name)
{
    // The part after the last slash is replaced, so the admin URL has to end in its database name.
    const auto slash = clusterUrl.rfind('/');
    return clusterUrl.substr(0, slash + 1) + name;
}
} // namespace

std::optional<std::string> testClusterUrl()
{
    const char *file = std::getenv("VELANDRA_TEST_POSTGRES_URL_FILE");
    if (!file || !*file)
        return std::nullopt;
    std::ifstream in(file);
    std::string url;
    if (!std::getline(in, url) || url.empty())
        throw std::runtime_error(std::string("no cluster URL in ") + file + " (did the postgres_cluster fixture run?)");
    return url;
}

std::string ensureTestDatabase(const std::string &clusterUrl, const std::string &key)
{
    const std::string name = databaseName(key);
    const std::string state = runAsAdmin(clusterUrl, "CREATE DATABASE " + name);
    if (!state.empty() && state != "42P04") // 42P04: it exists already
        throw std::runtime_error("cannot create test database " + name + " (SQLSTATE " + state + ")");
    return withDatabase(clusterUrl, name);
}

void dropTestDatabase(const std::string &clusterUrl, const std::string &key)
{
    // FORCE ends sessions still open on the database, which would otherwise block the drop. A
    // failing drop is ignored, but an unreachable cluster throws.
    runAsAdmin(clusterUrl, "DROP DATABASE IF EXISTS " + databaseName(key) + " WITH (FORCE)");
}
