#pragma once

#include "context/server_context.h"
#include "http/http_types.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

// The caller's identity from "Authorization: Bearer <access token>".
enum class BearerProblem { None, Missing, Malformed, Expired };

struct BearerCheck
{
    BearerProblem problem = BearerProblem::Missing;
    nlohmann::json claims; // set when problem is None
    std::string userId() const { return claims.value("sub", ""); }
    std::string sessionId() const { return claims.value("session_id", ""); }
};

BearerCheck checkBearer(const HttpRequest &request, const ServerContext &context);
