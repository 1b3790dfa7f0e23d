/*
 * Decides who a request acts as, or why it is refused. resolveCaller checks the key first and
 * then, depending on the route's level, passes the request to anyRole or signedIn. Both get the
 * token's claims from checkBearer and match them against stored sessions, so a correctly signed
 * token is refused once its session is gone.
 */
#include "gateway/caller.h"

#include "gateway/bearer.h"
#include "security/hmac.h"

namespace {
std::optional<Refusal> tokenProblem(BearerProblem problem)
{
    switch (problem) {
    case BearerProblem::None:
        return std::nullopt;
    case BearerProblem::Missing:
        return Refusal::NoToken;
    case BearerProblem::Malformed:
        return Refusal::BadToken;
    case BearerProblem::Expired:
        break;
    }
    return Refusal::ExpiredToken;
}

// No Authorization, or the publishable key as bearer: the anonymous role, as is a valid
// token of another role. A user's token counts only while its session is open.
std::variant<Caller, Refusal> anyRole(const HttpRequest &request, ServerContext &context)
{
    const auto header = request.header("authorization");
    if (!header || *header == "Bearer " + context.keys.publishableKey)
        return Caller {};
    const BearerCheck bearer = checkBearer(request, context);
    if (const auto problem = tokenProblem(bearer.problem))
        return *problem;
    if (bearer.claims.value("role", "") != "authenticated")
        return Caller {};
    auto session = context.storage.sessions.find(bearer.sessionId());
    // A session id paired with another user's id is refused just like an ended session.
    if (!session || session->userId != bearer.userId())
        return Refusal::NoSession;
    // The user record is not loaded here, so AnyRole handlers get a userId and session but an
    // empty user.
    return Caller {bearer.userId(), std::move(session), std::nullopt};
}

std::variant<Caller, Refusal> signedIn(const HttpRequest &request, ServerContext &context)
{
    const BearerCheck bearer = checkBearer(request, context);
    if (const auto problem = tokenProblem(bearer.problem))
        return *problem;
    // The user is looked up before the session, so a deleted account is reported as NoUser rather
    // than NoSession.
    auto user = context.storage.users.byId(bearer.userId());
    if (!user)
        return Refusal::NoUser;
    auto session = context.storage.sessions.find(bearer.sessionId());
    if (!session || session->userId != user->id)
        return Refusal::NoSession;
    return Caller {user->id, std::move(session), std::move(user)};
}
} // namespace

std::variant<Caller, Refusal> resolveCaller(
    const HttpRequest &request, std::optional<std::string_view> key, Access access, ServerContext &context)
{
    // Must come before the key checks, or public routes would need a key.
    if (access == Access::Public)
        return Caller {};
    if (!key || key->empty())
        return Refusal::NoApiKey;
    if (!constantTimeEquals(*key, context.keys.publishableKey))
        return Refusal::BadApiKey;
    switch (access) {
    // Public has already returned above; it is listed so the switch names every level.
    case Access::Public:
    case Access::ApiKey:
        break;
    case Access::AnyRole:
        return anyRole(request, context);
    case Access::SignedIn:
        return signedIn(request, context);
    }
    return Caller {};
}
