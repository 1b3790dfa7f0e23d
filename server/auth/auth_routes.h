#pragma once

#include "context/server_context.h"
#include "http/router.h"

// /auth/v1: sign-up, codes, sign-in, refresh, the user, sign-out.
void addAuthRoutes(Router &router, ServerContext &context);

// Per-file route groups, registered by addAuthRoutes.
void addSignupRoutes(Router &router, ServerContext &context);
void addTokenRoutes(Router &router, ServerContext &context);
void addUserRoutes(Router &router, ServerContext &context);

// Runs the handler only while the client address has requests left in `limiter`.
Router::Handler rateLimited(RateLimiter &limiter, Router::Handler handler);
