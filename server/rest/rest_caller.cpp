/*
 * Decides who a request acts as: the header first, then the token's own check, then a look-up of
 * its session in the storage. The look-up comes last because a token can pass its check after its
 * session is gone.
 */
#include "rest/rest_caller.h"

#include "gateway/bearer.h"

std::variant<RestCaller, RestError> identifyRestCaller(const HttpRequest &request, ServerContext &context)
{
    const auto header = request.header("authorization");
    if (!header || *header == "Bearer " + context.keys.publishableKey)
        return RestCaller {};
    const BearerCheck bearer = checkBearer(request, context);
    switch (bearer.problem) {
    case BearerProblem::Missing:
    case BearerProblem::Malformed:
        return RestError {401, "PGRST301", "No suitable key or wrong key type", std::nullopt, std::nullopt};
    case BearerProblem::Expired:
        return RestError {401, "PGRST303", "JWT expired", std::nullopt, std::nullopt};
    case BearerProblem::None:
        break;
    }
    // Another role, or none, acts as anonymous without a session look-up.
    if (bearer.claims.value("role", "") != "authenticated")
        return RestCaller {};
    const auto session = context.storage.sessions.find(bearer.sessionId());
    // The session must also belong to the token's user.
    if (!session || session->userId != bearer.userId())
        return RestError {401, "PGRST303", "JWT session has ended", std::nullopt, std::nullopt};
    return RestCaller {true, bearer.userId()};
}
