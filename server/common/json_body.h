#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A request body that should be a JSON object: an empty body counts as {}; anything
// else that is not an object (garbage, an array, a bare string) gives nothing.
std::optional<nlohmann::json> parseJsonObject(const std::string &body);

// The member as a string, or empty when it is absent, null or not a string.
std::string stringMember(const nlohmann::json &object, const char *name);
