#pragma once

#include "context/server_context.h"

#include <cstdint>
#include <string>
#include <variant>

// Who a channel streams for, from the token its client joined (or refreshed) with.
struct ChannelIdentity
{
    std::string token;
    std::string userId; // empty for the anonymous role: it is sent no rows
    std::int64_t expiresAt = 0; // seconds; 0 for the publishable key, which does not expire
    std::string sessionId; // the sign-in the token belongs to; streaming ends with it
};

struct TokenRejection
{
    std::string code; // "InvalidJWTToken", "MalformedJWT", "Unauthorized"
    std::string text;
};

// The publishable key is the anonymous role; a user's access token must be valid, not
// expired, and its session still open (a signed-out session streams nothing more).
std::variant<ChannelIdentity, TokenRejection> identifyChannelToken(const std::string &token, ServerContext &context);
