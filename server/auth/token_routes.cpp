// POST /auth/v1/token: password sign-in and refresh-token rotation.
#include "auth/auth_errors.h"
#include "auth/auth_routes.h"
#include "auth/credentials.h"
#include "auth/sessions.h"
#include "common/json_body.h"
#include "common/server_metrics.h"
#include "http/query_string.h"
#include "security/refresh_token.h"

namespace {
const char *kRefreshNotFound = "Invalid Refresh Token: Refresh Token Not Found";

HttpResponse passwordGrant(ServerContext &context, const HttpRequest &request, const nlohmann::json &body)
{
    const std::string rawEmail = stringMember(body, "email");
    const std::string password = stringMember(body, "password");
    if (rawEmail.empty())
        return authError(request, 400, "validation_failed", "missing email or phone");
    const auto email = normalizeEmail(rawEmail);
    auto user = email ? context.storage.users.byEmail(*email) : std::nullopt;
    // An unknown address costs a hash check too, so timing does not reveal accounts.
    const bool passwordOk = context.hasher.verify(password, user ? user->passwordHash : context.unknownUserHash);
    if (!user || !passwordOk)
        return authError(request, 400, "invalid_credentials", "Invalid login credentials");
    if (!user->emailConfirmedAt)
        return authError(request, 400, "email_not_confirmed", "Email not confirmed");
    if (user->disabledAt)
        return authError(request, 400, "user_banned", "User is banned");
    return HttpResponse::json(200, startSession(context, std::move(*user), "password").dump());
}

HttpResponse issueForSession(ServerContext &context, const HttpRequest &request, const SessionRecord &session)
{
    auto user = context.storage.users.byId(session.userId);
    if (!user)
        return authError(request, 400, "refresh_token_not_found", kRefreshNotFound);
    if (user->disabledAt)
        return authError(request, 400, "user_banned", "User is banned");
    return HttpResponse::json(200, sessionResponse(context, *user, session).dump());
}

// Rotation: the current token moves the session one step on. A client that lost the
// answer to its last refresh may present the previous token and gets the current one; a
// token rotated within the reuse interval gets the current one too. Any older token means
// the chain leaked: the session ends.
HttpResponse refreshGrant(ServerContext &context, const HttpRequest &request, const nlohmann::json &body)
{
    const std::string token = stringMember(body, "refresh_token");
    if (token.size() < 12)
        return authError(request, 400, "validation_failed", "Refresh token is not valid");
    const auto parts = readRefreshToken(token, context.keys.jwtSecret);
    if (!parts)
        return authError(request, 400, "refresh_token_not_found", kRefreshNotFound);
    const std::int64_t now = context.clock.nowMicros();
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto session = context.storage.sessions.find(parts->sessionId);
        if (!session || parts->counter > session->refreshCounter)
            return authError(request, 400, "refresh_token_not_found", kRefreshNotFound);
        if (parts->counter == session->refreshCounter) {
            if (!context.storage.sessions.advanceRefreshCounter(session->id, session->refreshCounter, now))
                continue; // a concurrent refresh moved first; judge again against its result
            ++session->refreshCounter;
            return issueForSession(context, request, *session);
        }
        if (parts->counter == session->refreshCounter - 1)
            return issueForSession(context, request, *session);
        const auto rotatedAt = context.storage.sessions.refreshIssuedAt(session->id, parts->counter + 1);
        if (rotatedAt && now - *rotatedAt < std::int64_t {context.config.refreshReuseSeconds} * 1000000)
            return issueForSession(context, request, *session);
        context.storage.sessions.remove(session->id);
        return authError(request, 400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    return authError(request, 409, "conflict", "Too many concurrent token refresh requests on the same session");
}
} // namespace

HttpResponse token(ServerContext &context, const HttpRequest &request, const Caller &)
{
    const std::string grant = queryValue(request.query, "grant_type").value_or("");
    if (grant != "password" && grant != "refresh_token")
        return authError(request, 400, "invalid_credentials", "unsupported_grant_type");
    // Refreshes have a budget of their own: a client refreshes on a timer whatever it signs in.
    if (!(grant == "password" ? context.authLimiter : context.refreshLimiter).allow(request.remoteAddress)) {
        countRefusal(grant == "password" ? ServerMetrics::Limit::SignIn : ServerMetrics::Limit::Refresh);
        return overRateLimit(request);
    }
    const auto body = parseJsonObject(request.body);
    if (!body)
        return authError(request, 400, "bad_json", "Could not parse request body as JSON");
    return grant == "password" ? passwordGrant(context, request, *body) : refreshGrant(context, request, *body);
}
