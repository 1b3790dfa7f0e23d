/*
 * Turns the Authorization header into verified claims, and those into a stored user and session.
 * checkBearer judges the token alone, without storage; requireSignedIn maps its problem to an
 * error answer, then loads the records the claims name. The variant holds either both records or
 * the answer to send.
 */
#include "auth/bearer.h"

#include "auth/auth_errors.h"
#include "security/jwt.h"

BearerCheck checkBearer(const HttpRequest &request, const ServerContext &context)
{
    const auto header = request.header("authorization");
    constexpr std::string_view prefix = "bearer ";
    // The header must be longer than the 7 characters of the prefix, so that at least one
    // character of token follows it.
    if (!header || header->size() <= prefix.size())
        return {};
    std::string scheme(header->substr(0, prefix.size()));
    // The scheme matches in any letter case. The cast to unsigned char is needed because tolower
    // is undefined for negative char values.
    for (char &c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != prefix)
        return {};
    const auto token = header->substr(prefix.size());
    const JwtCheck check = verifyJwt(token, context.keys.jwtSecret, context.clock.nowSeconds());
    if (!check.claims)
        return {check.error == JwtError::Expired ? BearerProblem::Expired : BearerProblem::Malformed, {}};
    return {BearerProblem::None, *check.claims};
}

std::variant<SignedIn, HttpResponse> requireSignedIn(const HttpRequest &request, ServerContext &context)
{
    const BearerCheck bearer = checkBearer(request, context);
    if (bearer.problem == BearerProblem::Missing)
        return authError(request, 401, "no_authorization", "This endpoint requires a valid Bearer token");
    if (bearer.problem != BearerProblem::None)
        return authError(request, 403, "bad_jwt",
            bearer.problem == BearerProblem::Expired
                ? "invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired"
                : "invalid JWT: unable to parse or verify signature");
    auto user = context.storage.userById(bearer.userId());
    if (!user)
        return authError(request, 403, "user_not_found", "User from sub claim in JWT does not exist");
    auto session = context.storage.findSession(bearer.sessionId());
    // The session must belong to the user of the same token; a mismatch is answered like a session
    // that does not exist.
    if (!session || session->userId != user->id)
        return authError(request, 403, "session_not_found", "Session from session_id claim in JWT does not exist");
    return SignedIn {std::move(*user), std::move(*session)};
}
