#pragma once

#include "context/server_context.h"
#include "http/http_types.h"
#include "rest/rest_error.h"

#include <string>
#include <variant>

// Who a REST request acts as. Row-level security as a hosted project configures it:
// an authenticated caller sees and changes only rows whose uid is its user id; the
// anonymous role owns nothing.
struct RestCaller
{
    bool authenticated = false;
    std::string userId; // empty for the anonymous role
};

// No Authorization, or the publishable key as bearer: anonymous. A bad token: 401
// PGRST301; an expired one, or one whose session has ended (sign-out, password change,
// deleted account): 401 PGRST303, so the client refreshes.
std::variant<RestCaller, RestError> identifyRestCaller(const HttpRequest &request, ServerContext &context);
