/*
 * Turns access levels and refusal reasons into text: accessName labels a level, and gatewayRefusal
 * builds a 401 JSON answer, with a hint only when the key itself was missing or wrong.
 */
#include "gateway/access.h"

#include <nlohmann/json.hpp>

const char *accessName(Access access)
{
    switch (access) {
    case Access::Public:
        return "public";
    case Access::ApiKey:
        return "API key";
    case Access::AnyRole:
        return "API key, any role";
    case Access::SignedIn:
        // Returns after the switch; with no default case, compilers can warn when a new level is
        // left out.
        break;
    }
    return "signed-in user";
}

HttpResponse gatewayRefusal(const HttpRequest &, Refusal refusal)
{
    if (refusal == Refusal::NoApiKey)
        return HttpResponse::json(401,
            nlohmann::json {{"message", "No API key found in request"},
                {"hint", "No `apikey` request header or url param was found."}}
                .dump());
    if (refusal == Refusal::BadApiKey)
        return HttpResponse::json(401,
            nlohmann::json {{"message", "Invalid API key"},
                {"hint", "Double check your Supabase `anon` or `service_role` API key."}}
                .dump());
    // Token, user and session refusals end here, without telling which check failed.
    return HttpResponse::json(401, nlohmann::json {{"message", "Unauthorized"}}.dump());
}
