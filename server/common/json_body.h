#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// JSON from outside nested deeper than this is refused. Parsing itself copes with any
// depth, but copying, comparing and serialising a value recurse, so a body of a few
// hundred kilobytes of "[[[[..." would overflow the stack later.
inline constexpr int kMaxJsonDepth = 64;

// False when arrays and objects in `text` nest deeper than `maxDepth` (brackets inside
// strings do not count). Text that is not JSON may pass; parsing refuses it.
bool jsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The one way outside JSON is read: nothing for garbage or nesting beyond kMaxJsonDepth.
template<typename Json = nlohmann::json> std::optional<Json> parseJson(std::string_view text)
{
    if (!jsonNestingWithin(text))
        return std::nullopt;
    auto value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// A request body that should be a JSON object: an empty body counts as {}; anything
// else that is not an object (garbage, an array, a bare string) gives nothing.
std::optional<nlohmann::json> parseJsonObject(const std::string &body);

// The member as a string, or empty when it is absent, null or not a string.
std::string stringMember(const nlohmann::json &object, const char *name);
