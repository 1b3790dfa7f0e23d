// Every route the server answers declares its access level in the route table, and the
// routes that act for a user declare the level their handlers rely on.
#include "context/server_context.h"
#include "gateway/route_table.h"
#include "http/router.h"
#include "mail/outbox_mailer.h"
#include "realtime/change_hub.h"
#include "server_routes.h"
#include "store/sqlite/sqlite_storage.h"
#include "support/server_process.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Routes in the router that the table does not list with a level: added around it.
std::vector<std::string> undeclared(const Router &router, const RouteTable &table)
{
    std::vector<std::string> missing;
    for (const auto &[method, path] : router.listing()) {
        const auto &entries = table.entries();
        // Method and path must both match: a GET entry does not cover a DELETE on the same path.
        if (std::none_of(entries.begin(), entries.end(),
                [&](const RouteTable::Entry &entry) { return entry.method == method && entry.path == path; }))
            missing.push_back(method + " " + path);
    }
    return missing;
}

// Builds the server's routes in process, without a socket. Members are constructed in the order
// written and destroyed in reverse, and later ones are built from earlier ones: the context from
// config, storage, mailer and clock, the table from router and context. Reordering them would hand
// out objects not yet constructed.
class ServerRouteTable : public ::testing::Test
{
protected:
    // Declared first so that it is destroyed last, after the storage that keeps its file in this
    // folder.
    TempDir dir;
    std::filesystem::path folder = dir.path();
    ServerConfig config;
    SqliteStorage storage {folder / "velandra.sqlite3"};
    OutboxMailer mailer {folder / "outbox", "velandra@example.org"};
    SystemClock clock;
    ServerContext context {config, storage, loadOrCreateServerKeys(folder), mailer, clock};
    ChangeHub hub;
    Router router;
    RouteTable table {router, context};

    // Routes are registered through the table, which records the level and adds the route to the
    // router.
    void SetUp() override { addServerRoutes(table, hub); }
    // Stopped while the router and table still exist, since members are destroyed only after
    // TearDown.
    void TearDown() override { hub.stop(); }
};

TEST_F(ServerRouteTable, EveryRouteDeclaresAnAccessLevel)
{
    EXPECT_EQ(undeclared(router, table), std::vector<std::string> {});
    // Proves that the check above can fail: a route put straight into the router has no table
    // entry and must be reported.
    router.add("GET", "/rest/v1/backdoor", [](const HttpRequest &) { return HttpResponse::json(200, "[]"); });
    EXPECT_EQ(undeclared(router, table), std::vector<std::string> {"GET /rest/v1/backdoor"})
        << "a route added around the table goes unnoticed";
}

// The list is a selection, not the full table. A route whose level changes on purpose needs its
// row here changed with it.
TEST_F(ServerRouteTable, RoutesDeclareTheLevelTheirHandlersRelyOn)
{
    const struct
    {
        const char *method;
        const char *path;
        Access access;
    } expected[] = {
        {"GET", "/health", Access::Public},
        {"POST", "/auth/v1/signup", Access::ApiKey},
        {"POST", "/auth/v1/token", Access::ApiKey},
        {"GET", "/auth/v1/user", Access::SignedIn},
        {"PUT", "/auth/v1/user", Access::SignedIn},
        {"POST", "/auth/v1/logout", Access::SignedIn},
        {"GET", "/rest/v1/passwords", Access::AnyRole},
        {"DELETE", "/rest/v1/preferencies", Access::AnyRole},
        {"POST", "/rest/v1/log", Access::AnyRole},
        {"POST", "/functions/v1/delete-account", Access::SignedIn},
        {"WEBSOCKET", "/realtime/v1/websocket", Access::ApiKey},
    };
    for (const auto &route : expected) {
        const auto &entries = table.entries();
        const auto entry = std::find_if(entries.begin(), entries.end(),
            [&](const RouteTable::Entry &e) { return e.method == route.method && e.path == route.path; });
        // Fatal, because the next line dereferences the entry.
        ASSERT_NE(entry, entries.end()) << route.method << " " << route.path;
        // Compared by name, so a mismatch prints the two levels in words.
        EXPECT_STREQ(accessName(entry->access), accessName(route.access)) << route.method << " " << route.path;
    }
}
} // namespace
