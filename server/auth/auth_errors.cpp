/*
 * Builds the auth service's JSON error answers in one of two shapes, picked from the version
 * header of the request. Both public functions go through render, which chooses the shape, merges
 * in extra fields and sets the error-code header when asked to. No state is kept between calls.
 */
#include "auth/auth_errors.h"

#include <nlohmann/json.hpp>

namespace {
constexpr const char *kApiVersion = "2024-01-01";

bool wantsVersionedErrors(const HttpRequest &request)
{
    // Text order matches date order only at equal length, hence the size test: "2025-03-10"
    // passes, "2023-12-31" is too early and "2024-1-1" is too short.
    const auto version = request.header("x-supabase-api-version");
    // Dates in ISO form compare correctly as text.
    return version && version->size() == 10 && std::string(*version) >= kApiVersion;
}

HttpResponse render(const HttpRequest &request, int status, const std::string &code, const std::string &message,
    const nlohmann::json &extra, bool codeHeader)
{
    nlohmann::json body;
    HttpResponse response;
    if (wantsVersionedErrors(request)) {
        body = {{"code", code}, {"message", message}};
        response = HttpResponse::json(status, "");
        response.setHeader("X-Supabase-Api-Version", kApiVersion);
    } else {
        body = {{"code", status}, {"error_code", code}, {"msg", message}};
        response = HttpResponse::json(status, "");
    }
    // update() throws on a non-object, so the null that authError passes must be skipped.
    if (!extra.is_null())
        body.update(extra);
    // Invalid UTF-8 in a message is replaced; the default mode of dump() would throw.
    response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (codeHeader)
        response.setHeader("x-sb-error-code", code);
    return response;
}
} // namespace

HttpResponse authError(const HttpRequest &request, int status, const std::string &code, const std::string &message)
{
    return render(request, status, code, message, nullptr, true);
}

HttpResponse weakPasswordError(const HttpRequest &request, const std::vector<std::string> &reasons)
{
    // As the hosted service does, the versioned shape omits the header for this one code.
    return render(request, 422, "weak_password", "Password should be at least 6 characters.",
        {{"weak_password", {{"reasons", reasons}}}}, !wantsVersionedErrors(request));
}
