#include "auth/auth_routes.h"

#include "auth/auth_errors.h"
#include "gateway/api_key.h"

#include <nlohmann/json.hpp>

Router::Handler rateLimited(RateLimiter &limiter, Router::Handler handler)
{
    return [&limiter, handler = std::move(handler)](const HttpRequest &request) {
        if (!limiter.allow(request.remoteAddress))
            return authError(request, 429, "over_request_rate_limit", "Request rate limit reached");
        return handler(request);
    };
}

void addAuthRoutes(Router &router, ServerContext &context)
{
    addSignupRoutes(router, context);
    addTokenRoutes(router, context);
    addUserRoutes(router, context);
    router.add("GET", "/auth/v1/health", requireApiKey(context.keys.publishableKey, [](const HttpRequest &) {
        return HttpResponse::json(200,
            nlohmann::json {
                {"name", "GoTrue"}, {"version", VELANDRA_SERVER_VERSION}, {"description", "velandra-server auth"}}
                .dump());
    }));
}
