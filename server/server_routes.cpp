#include "server_routes.h"

#include "http/router.h"

#include <nlohmann/json.hpp>

void addServerRoutes(Router &router)
{
    router.add("GET", "/health", [](const HttpRequest &) {
        return HttpResponse::json(200, nlohmann::json{{"status", "ok"}, {"version", VELANDRA_SERVER_VERSION}}.dump());
    });
}
