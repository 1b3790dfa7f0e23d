#include "functions/function_routes.h"

#include "common/log.h"

#include <nlohmann/json.hpp>

namespace {
HttpResponse platformError(int status, const std::string &message)
{
    return HttpResponse::json(status, nlohmann::json {{"code", status}, {"message", message}}.dump());
}
} // namespace

HttpResponse functionRefusal(const HttpRequest &request, Refusal refusal)
{
    switch (refusal) {
    case Refusal::NoApiKey:
    case Refusal::BadApiKey:
        break;
    case Refusal::NoToken:
        return platformError(401, "Missing authorization header");
    case Refusal::BadToken:
    case Refusal::ExpiredToken:
        return platformError(401, "Invalid JWT");
    case Refusal::NoUser:
    case Refusal::NoSession:
        // The function's own check: a token of an ended session or a deleted account.
        return HttpResponse::json(401, nlohmann::json {{"error", "Invalid or expired session"}}.dump());
    }
    return gatewayRefusal(request, refusal);
}

// Deletes the caller's account: the user, their sessions, codes and every row they own.
HttpResponse deleteAccount(ServerContext &context, const HttpRequest &, const Caller &caller)
{
    context.storage.users.remove(caller.userId);
    logInfo("deleted account " + caller.userId + " at its owner's request");
    return HttpResponse::json(200, nlohmann::json {{"success", true}}.dump());
}

HttpResponse unknownFunction(ServerContext &, const HttpRequest &, const Caller &)
{
    return HttpResponse::json(
        404, nlohmann::json {{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}}.dump());
}
