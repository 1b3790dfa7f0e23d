#pragma once

#include "context/server_context.h"
#include "gateway/access.h"

#include <optional>
#include <string_view>
#include <variant>

// Checks `access` for a request: the key (as the request carried it), then the caller's
// token as the level asks. Public and ApiKey routes get an anonymous caller.
std::variant<Caller, Refusal> resolveCaller(
    const HttpRequest &request, std::optional<std::string_view> key, Access access, ServerContext &context);
