#pragma once

#include "common/rate_limiter.h"
#include "context/server_context.h"
#include "gateway/access.h"
#include "gateway/route_table.h"

// /auth/v1 handlers: sign-up, codes, sign-in, refresh, the user, sign-out. Their paths
// and access levels are in the route table (server_routes.cpp).
HttpResponse authHealth(ServerContext &context, const HttpRequest &request, const Caller &caller);
HttpResponse signup(ServerContext &context, const HttpRequest &request, const Caller &caller);
HttpResponse verify(ServerContext &context, const HttpRequest &request, const Caller &caller);
HttpResponse resend(ServerContext &context, const HttpRequest &request, const Caller &caller);
HttpResponse recover(ServerContext &context, const HttpRequest &request, const Caller &caller);
HttpResponse token(ServerContext &context, const HttpRequest &request, const Caller &caller); // sign-in and refresh
HttpResponse getUser(ServerContext &context, const HttpRequest &request, const Caller &caller);
HttpResponse updateUser(ServerContext &context, const HttpRequest &request, const Caller &caller);
HttpResponse logout(ServerContext &context, const HttpRequest &request, const Caller &caller);

// The auth service's answers to a refused caller (401 no_authorization, 403 bad_jwt,
// user_not_found, session_not_found; the gateway's for the key).
HttpResponse authRefusal(const HttpRequest &request, Refusal refusal);

// Runs the handler only while the client address has requests left in `limiter`.
RouteTable::Handler rateLimited(RateLimiter &limiter, RouteTable::Handler handler);
// The answer once it has none left.
HttpResponse overRateLimit(const HttpRequest &request);
