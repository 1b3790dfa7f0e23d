/*
 * Guards and reads JSON request bodies: a linear scan limits the nesting, and the object reader
 * builds on the parser that uses this scan.
 */
#include "common/json_body.h"

bool jsonNestingWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 1, "[[" fails at the second bracket. Stray closing brackets may take
            // depth below zero, but the parser refuses such text.
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<nlohmann::json> parseJsonObject(const std::string &body)
{
    // A body of nothing but JSON whitespace counts as empty too.
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return nlohmann::json::object();
    auto value = parseJson(body);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

std::string stringMember(const nlohmann::json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}
