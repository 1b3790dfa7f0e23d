#include "functions/function_routes.h"

#include "common/log.h"
#include "gateway/api_key.h"
#include "gateway/bearer.h"

#include <nlohmann/json.hpp>

namespace {
HttpResponse platformError(int status, const std::string &message)
{
    return HttpResponse::json(status, nlohmann::json {{"code", status}, {"message", message}}.dump());
}

// Deletes the caller's account: the user, their sessions, codes and every row they own.
HttpResponse deleteAccount(ServerContext &context, const HttpRequest &request)
{
    // The platform's JWT check, which runs before any function.
    const BearerCheck bearer = checkBearer(request, context);
    if (bearer.problem == BearerProblem::Missing)
        return platformError(401, "Missing authorization header");
    if (bearer.problem != BearerProblem::None)
        return platformError(401, "Invalid JWT");
    const auto session = context.storage.sessions.find(bearer.sessionId());
    if (!session || session->userId != bearer.userId() || !context.storage.users.byId(bearer.userId()))
        return HttpResponse::json(401, nlohmann::json {{"error", "Invalid or expired session"}}.dump());
    context.storage.users.remove(bearer.userId());
    logInfo("deleted account " + bearer.userId() + " at its owner's request");
    return HttpResponse::json(200, nlohmann::json {{"success", true}}.dump());
}
} // namespace

void addFunctionRoutes(Router &router, ServerContext &context)
{
    router.add("POST", "/functions/v1/delete-account",
        requireApiKey(context.keys.publishableKey,
            [&context](const HttpRequest &request) { return deleteAccount(context, request); }));
    router.addFallback("/functions/v1/", requireApiKey(context.keys.publishableKey, [](const HttpRequest &) {
        return HttpResponse::json(
            404, nlohmann::json {{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}}.dump());
    }));
}
