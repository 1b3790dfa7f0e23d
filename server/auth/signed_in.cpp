/*
 * Resolves a request to its signed-in user and session. The token is checked first, then the user
 * and the session it names are looked up, and the first step that fails decides the answer. Since
 * the session must still be stored, removing it ends access here even before the token expires.
 */
#include "auth/signed_in.h"

#include "auth/auth_errors.h"
#include "gateway/bearer.h"

std::variant<SignedIn, HttpResponse> requireSignedIn(const HttpRequest &request, ServerContext &context)
{
    const BearerCheck bearer = checkBearer(request, context);
    // A request without a token gets 401; one whose token fails the check gets 403.
    if (bearer.problem == BearerProblem::Missing)
        return authError(request, 401, "no_authorization", "This endpoint requires a valid Bearer token");
    if (bearer.problem != BearerProblem::None)
        return authError(request, 403, "bad_jwt",
            bearer.problem == BearerProblem::Expired
                ? "invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired"
                : "invalid JWT: unable to parse or verify signature");
    auto user = context.storage.users.byId(bearer.userId());
    if (!user)
        return authError(request, 403, "user_not_found", "User from sub claim in JWT does not exist");
    auto session = context.storage.sessions.find(bearer.sessionId());
    if (!session || session->userId != user->id)
        return authError(request, 403, "session_not_found", "Session from session_id claim in JWT does not exist");
    return SignedIn {std::move(*user), std::move(*session)};
}
