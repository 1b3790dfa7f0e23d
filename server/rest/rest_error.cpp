/*
 * Builds error values for REST requests and turns them into JSON responses. The helper functions
 * only fill in status 400, a code and the texts; nothing becomes a response until toResponse is
 * called.
 */
#include "rest/rest_error.h"

#include <nlohmann/json.hpp>

HttpResponse RestError::toResponse() const
{
    // Absent details or hint become null, so the body has the same four keys for every error.
    const auto optional
        = [](const std::optional<std::string> &text) { return text ? nlohmann::json(*text) : nlohmann::json(nullptr); };
    // A message may quote client input, and a strict dump would throw on bytes that are not UTF-8.
    return HttpResponse::json(status,
        nlohmann::json {{"code", code}, {"details", optional(details)}, {"hint", optional(hint)}, {"message", message}}
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

RestError parseError(const std::string &message, const std::string &details)
{
    RestError error {400, "PGRST100", message, std::nullopt, std::nullopt};
    // Empty details stay unset and are written as null.
    if (!details.empty())
        error.details = details;
    return error;
}

RestError unknownColumn(const std::string &table, const std::string &column)
{
    return {400, "42703", "column " + table + "." + column + " does not exist", std::nullopt, std::nullopt};
}

RestError invalidValue(const char *typeName, const std::string &value)
{
    return {400, "22P02", std::string("invalid input syntax for type ") + typeName + ": \"" + value + "\"",
        std::nullopt, std::nullopt};
}

RestError invalidUtf8()
{
    return {400, "22021", "invalid byte sequence for encoding \"UTF8\"", std::nullopt, std::nullopt};
}

RestError nulInText()
{
    return {400, "22P05", "unsupported Unicode escape sequence", "\\u0000 cannot be converted to text.", std::nullopt};
}
