#pragma once

#include "context/server_context.h"
#include "http/http_types.h"

#include <variant>

// For the auth service's own endpoints: the signed-in user and session, or the error
// answer the auth service gives (401 no_authorization, 403 bad_jwt, user_not_found,
// session_not_found).
struct SignedIn
{
    UserRecord user;
    SessionRecord session;
};
std::variant<SignedIn, HttpResponse> requireSignedIn(const HttpRequest &request, ServerContext &context);
