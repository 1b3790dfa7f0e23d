#pragma once

#include <optional>
#include <string>

// The PostgreSQL cluster of the test run, when the suite runs against PostgreSQL: CTest's
// fixture starts a throw-away cluster and names the file holding its admin URL in
// VELANDRA_TEST_POSTGRES_URL_FILE. None when the suite runs against SQLite.
std::optional<std::string> testClusterUrl();

// A database in that cluster named after `key` (created when missing), so a server
// restarted over the same data folder finds its data again. Returns its URL.
std::string ensureTestDatabase(const std::string &clusterUrl, const std::string &key);
void dropTestDatabase(const std::string &clusterUrl, const std::string &key);
