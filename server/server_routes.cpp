/*
 * Registers the server's HTTP and WebSocket routes, giving each a path, an access level, a
 * function that words refusals and, last, the handler. The Router overload builds a RouteTable and
 * passes it to the other overload, which does the registering. Some handlers hold references to
 * the context or a table schema, so both must live as long as the routes.
 */
#include "server_routes.h"

#include "auth/auth_routes.h"
#include "functions/function_routes.h"
#include "gateway/route_table.h"
#include "realtime/realtime_routes.h"
#include "rest/rest_routes.h"

#include <nlohmann/json.hpp>

namespace {
HttpResponse serverHealth(ServerContext &, const HttpRequest &, const Caller &)
{
    // Built on the first request and reused afterwards, since neither field changes while the
    // process runs.
    static const std::string body = nlohmann::json {{"status", "ok"}, {"version", VELANDRA_SERVER_VERSION}}.dump();
    return HttpResponse::json(200, body);
}
} // namespace

void addServerRoutes(RouteTable &table, ChangeHub &hub)
{
    // Handlers capture this reference, not the table: the Router overload's RouteTable is a local
    // that ends when it returns.
    ServerContext &context = table.context();
    // Every handler wrapped here shares the one authLimiter, so sign-up, verify, resend, recover
    // and user updates are limited together.
    const auto authLimited
        = [&context](RouteTable::Handler handler) { return rateLimited(context.authLimiter, std::move(handler)); };

    table.add("GET", "/health", Access::Public, gatewayRefusal, serverHealth);

    table.add("GET", "/auth/v1/health", Access::ApiKey, authRefusal, authHealth);
    table.add("POST", "/auth/v1/signup", Access::ApiKey, authRefusal, authLimited(signup));
    table.add("POST", "/auth/v1/verify", Access::ApiKey, authRefusal, authLimited(verify));
    table.add("POST", "/auth/v1/resend", Access::ApiKey, authRefusal, authLimited(resend));
    table.add("POST", "/auth/v1/recover", Access::ApiKey, authRefusal, authLimited(recover));
    table.add("POST", "/auth/v1/token", Access::ApiKey, authRefusal, token); // limits per grant
    table.add("GET", "/auth/v1/user", Access::SignedIn, authRefusal, getUser);
    table.add("PUT", "/auth/v1/user", Access::SignedIn, authRefusal, authLimited(updateUser));
    table.add("POST", "/auth/v1/logout", Access::SignedIn, authRefusal, logout);

    // A table named "log" gets GET, POST, PATCH and DELETE on /rest/v1/log. The handler keeps a
    // reference to the schema, so applicationTables() must return storage that outlasts this loop.
    for (const TableSchema &rows : applicationTables()) {
        for (const char *method : {"GET", "POST", "PATCH", "DELETE"})
            table.add(method, "/rest/v1/" + rows.name, Access::AnyRole, restRefusal,
                [&rows](ServerContext &context, const HttpRequest &request, const Caller &caller) {
                    return tableRequest(context, rows, request, caller);
                });
    }
    table.addFallback("/rest/v1/", Access::ApiKey, restRefusal, unknownTable);

    table.add("POST", "/functions/v1/delete-account", Access::SignedIn, functionRefusal, deleteAccount);
    table.addFallback("/functions/v1/", Access::ApiKey, functionRefusal, unknownFunction);

    table.addWebSocket("/realtime/v1/websocket", Access::ApiKey, realtimeRefusal, realtimeSocket(context, hub));
}

void addServerRoutes(Router &router, ServerContext &context, ChangeHub &hub)
{
    RouteTable table(router, context);
    addServerRoutes(table, hub);
}
