/*
 * Creates sessions and builds the answer that hands one to a client. startSession saves the user
 * and the session first, then passes both to sessionResponse, which writes nothing and so can also
 * answer a refresh. The refresh token is made from the session's id and counter, so the counter
 * must be advanced before the answer is built.
 */
#include "auth/sessions.h"

#include "auth/user_json.h"
#include "common/random.h"
#include "security/jwt.h"
#include "security/refresh_token.h"

nlohmann::json sessionResponse(const ServerContext &context, const UserRecord &user, const SessionRecord &session)
{
    const std::int64_t now = context.clock.nowSeconds();
    const std::int64_t expiresAt = now + context.config.accessTokenSeconds;
    // iat and exp come from the current clock reading, while the amr timestamp stays at the
    // session's creation, cut from microseconds to seconds.
    const nlohmann::json claims {
        {"iss", context.issuer},
        {"sub", user.id},
        {"aud", "authenticated"},
        {"exp", expiresAt},
        {"iat", now},
        {"email", user.email},
        {"phone", ""},
        {"app_metadata", emailAppMetadata()},
        {"user_metadata", user.userMetadata},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", {{{"method", session.amrMethod}, {"timestamp", session.createdAt / 1000000}}}},
        {"session_id", session.id},
        {"is_anonymous", false},
    };
    return {{"access_token", signJwt(claims, context.keys.jwtSecret)}, {"token_type", "bearer"},
        {"expires_in", context.config.accessTokenSeconds}, {"expires_at", expiresAt},
        {"refresh_token", makeRefreshToken({session.id, session.refreshCounter}, context.keys.jwtSecret)},
        {"user", userJson(user)}};
}

nlohmann::json startSession(ServerContext &context, UserRecord user, const std::string &amrMethod)
{
    const std::int64_t now = context.clock.nowMicros();
    user.lastSignInAt = now;
    user.updatedAt = now;
    // Saves the caller's pending changes to the user too; verify relies on this for the new
    // password and the confirmation.
    context.storage.users.save(user);
    const SessionRecord session {randomUuid(), user.id, now, 0, amrMethod};
    context.storage.sessions.create(session, now);
    return sessionResponse(context, user, session);
}
