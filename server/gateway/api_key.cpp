/*
 * Compares the request's "apikey" header with the publishable key and answers 401 when it is
 * missing, empty or different. An empty optional means the key passed, and only then does
 * requireApiKey call the handler it wraps.
 */
#include "gateway/api_key.h"

#include "security/hmac.h"

#include <nlohmann/json.hpp>

std::optional<HttpResponse> rejectWithoutApiKey(const HttpRequest &request, const std::string &publishableKey)
{
    const auto key = request.header("apikey");
    if (!key || key->empty())
        return HttpResponse::json(401,
            nlohmann::json {{"message", "No API key found in request"},
                {"hint", "No `apikey` request header or url param was found."}}
                .dump());
    // Not compared with ==, whose running time can depend on where the strings first differ.
    if (!constantTimeEquals(*key, publishableKey))
        return HttpResponse::json(401,
            nlohmann::json {{"message", "Invalid API key"},
                {"hint", "Double check your Supabase `anon` or `service_role` API key."}}
                .dump());
    return std::nullopt;
}

Router::Handler requireApiKey(const std::string &publishableKey, Router::Handler handler)
{
    // Key and handler are captured by value, so the wrapper does not depend on the arguments
    // staying alive.
    return [publishableKey, handler = std::move(handler)](const HttpRequest &request) {
        if (auto rejection = rejectWithoutApiKey(request, publishableKey))
            return std::move(*rejection);
        return handler(request);
    };
}
