/*
 * Decides which user, if any, a channel token stands for. The publishable key is tried first
 * because it is not checked as a JWT; any other token must pass verifyJwt, and one with the
 * authenticated role must also name a stored session of the same user. Failures come back as a
 * code and text for the client instead of an exception.
 */
#include "realtime/channel_identity.h"

#include "security/hmac.h"
#include "security/jwt.h"

std::variant<ChannelIdentity, TokenRejection> identifyChannelToken(const std::string &token, ServerContext &context)
{
    if (constantTimeEquals(token, context.keys.publishableKey))
        return ChannelIdentity {token, {}, 0, {}};
    const std::int64_t now = context.clock.nowSeconds();
    const JwtCheck check = verifyJwt(token, context.keys.jwtSecret, now);
    if (!check.claims) {
        switch (check.error) {
        case JwtError::Expired:
            // With exp 1000 and now 1060 the text says 60 seconds; if the expiry cannot be read,
            // it says 0.
            return TokenRejection {"InvalidJWTToken",
                "Token has expired " + std::to_string(now - jwtExpiryUnchecked(token).value_or(now)) + " seconds ago"};
        case JwtError::MissingClaims:
            return TokenRejection {"InvalidJWTToken", "Fields `role` and `exp` are required in JWT"};
        case JwtError::BadSignature:
            return TokenRejection {"InvalidJWTToken", "Signature error"};
        case JwtError::Malformed:
            break;
        }
        return TokenRejection {"MalformedJWT", "The token provided is not a valid JWT"};
    }
    // at() throws when "exp" is absent, so this line depends on verifyJwt having refused such a
    // token.
    const std::int64_t expiresAt = check.claims->at("exp").get<std::int64_t>();
    // A valid token with another role is anonymous: it gets no user id, but unlike the publishable
    // key it still expires.
    if (check.claims->value("role", "") != "authenticated")
        return ChannelIdentity {token, {}, expiresAt, {}};
    const std::string userId = check.claims->value("sub", "");
    const auto session = context.storage.sessions.find(check.claims->value("session_id", ""));
    // The stored session must belong to the token's "sub", so a session id of another user is
    // refused like an ended one.
    if (!session || session->userId != userId)
        return TokenRejection {"Unauthorized", "The session of this token has ended"};
    return ChannelIdentity {token, userId, expiresAt, session->id};
}
