#pragma once

#include "http/http_types.h"

#include <optional>
#include <string>

// An error as PostgREST reports it: {"code","details","hint","message"} with its status.
struct RestError
{
    int status = 400;
    std::string code;
    std::string message;
    std::optional<std::string> details;
    std::optional<std::string> hint;

    HttpResponse toResponse() const;
};

RestError parseError(const std::string &message, const std::string &details = {});
RestError unknownColumn(const std::string &table, const std::string &column);
RestError invalidValue(const char *typeName, const std::string &value);
// Text that is not UTF-8 is refused before it reaches the storage, as PostgreSQL would.
RestError invalidUtf8();
// PostgreSQL text cannot hold U+0000; such a value is refused rather than cut at the NUL.
RestError nulInText();
