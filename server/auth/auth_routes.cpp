/*
 * Wraps handlers with a per-address request limit, turns refused callers into auth error answers
 * and serves the health answer. A wrapped handler runs only after the limiter grants a token;
 * otherwise the refusal is counted and a 429 goes back.
 */
#include "auth/auth_routes.h"

#include "auth/auth_errors.h"
#include "common/server_metrics.h"

#include <nlohmann/json.hpp>

HttpResponse overRateLimit(const HttpRequest &request)
{
    return authError(request, 429, "over_request_rate_limit", "Request rate limit reached");
}

// The limiter is captured by reference, so it must outlive the returned handler. Routes wrapped
// with the same limiter draw on one shared allowance per client address.
RouteTable::Handler rateLimited(RateLimiter &limiter, RouteTable::Handler handler)
{
    return [&limiter, handler = std::move(handler)](
               ServerContext &context, const HttpRequest &request, const Caller &caller) {
        if (!limiter.allow(request.remoteAddress)) {
            countRefusal(ServerMetrics::Limit::SignIn);
            return overRateLimit(request);
        }
        return handler(context, request, caller);
    };
}

HttpResponse authRefusal(const HttpRequest &request, Refusal refusal)
{
    switch (refusal) {
    case Refusal::NoApiKey:
    case Refusal::BadApiKey:
        // Key refusals leave the switch for the gateway's own answer below.
        break;
    case Refusal::NoToken:
        return authError(request, 401, "no_authorization", "This endpoint requires a valid Bearer token");
    case Refusal::BadToken:
        return authError(request, 403, "bad_jwt", "invalid JWT: unable to parse or verify signature");
    case Refusal::ExpiredToken:
        // Same status and code as a bad token; only the message tells a client that the token
        // expired.
        return authError(request, 403, "bad_jwt",
            "invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired");
    case Refusal::NoUser:
        return authError(request, 403, "user_not_found", "User from sub claim in JWT does not exist");
    case Refusal::NoSession:
        return authError(request, 403, "session_not_found", "Session from session_id claim in JWT does not exist");
    }
    return gatewayRefusal(request, refusal);
}

// Touches no storage, so a 200 shows that the server answers requests, not that its database
// works.
HttpResponse authHealth(ServerContext &, const HttpRequest &, const Caller &)
{
    return HttpResponse::json(200,
        nlohmann::json {
            {"name", "GoTrue"}, {"version", VELANDRA_SERVER_VERSION}, {"description", "velandra-server auth"}}
            .dump());
}
