#pragma once

#include "http/http_types.h"
#include "store/records.h"

#include <optional>
#include <string>

// What a route asks of its caller before its handler runs. Every route declares one in the
// route table (server_routes.cpp).
enum class Access {
    Public, // anyone: the server's own health check
    ApiKey, // the project's publishable key; who calls is not looked at
    AnyRole, // the key, then the anonymous role, or a user if a user token is sent (and must be valid)
    SignedIn, // the key and a user's valid token whose session is still open
};

const char *accessName(Access access);

// Who a request acts as, resolved before its handler runs.
struct Caller
{
    std::string userId; // empty: the anonymous role
    std::optional<SessionRecord> session; // set for a user
    std::optional<UserRecord> user; // loaded for SignedIn routes
    bool signedIn() const { return !userId.empty(); }
};

// Why a caller was turned away. Each service words the answer its own way.
enum class Refusal {
    NoApiKey,
    BadApiKey,
    NoToken, // no "Authorization: Bearer" (on AnyRole: an Authorization header of another kind)
    BadToken, // not a token this server signed
    ExpiredToken,
    NoUser, // the token's user no longer exists
    NoSession, // the token's session has ended (sign-out, password change, deleted account)
};
using RefusalWords = HttpResponse (*)(const HttpRequest &request, Refusal refusal);

// The hosted gateway's own words for a missing or wrong key; 401 for everything else.
HttpResponse gatewayRefusal(const HttpRequest &request, Refusal refusal);
