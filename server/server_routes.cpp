#include "server_routes.h"

#include "auth/auth_routes.h"
#include "context/server_context.h"
#include "functions/function_routes.h"
#include "http/router.h"
#include "rest/rest_routes.h"

#include <nlohmann/json.hpp>

void addServerRoutes(Router &router, ServerContext &context)
{
    router.add("GET", "/health", [](const HttpRequest &) {
        return HttpResponse::json(200, nlohmann::json {{"status", "ok"}, {"version", VELANDRA_SERVER_VERSION}}.dump());
    });
    addAuthRoutes(router, context);
    addRestRoutes(router, context);
    addFunctionRoutes(router, context);
}
