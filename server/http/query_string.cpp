/*
 * Splits a raw query string into pairs first and decodes each piece afterwards, so an escaped
 * separator such as %26 stays part of its value. queryValue parses the whole string again on each
 * call.
 */
#include "http/query_string.h"

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For "%2F" this gives 2 * 16 + 15 = 47, which is '/'. The two digits are then
            // skipped.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseQueryString(std::string_view query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // When the last part ends at query.size(), start becomes size + 1 and the loop stops. A
    // trailing '&' gives one more round with an empty part, which is skipped.
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const std::string_view part = query.substr(start, end - start);
        if (!part.empty()) {
            const auto equals = part.find('=');
            if (equals == std::string_view::npos)
                pairs.emplace_back(percentDecode(part, true), std::string());
            else
                pairs.emplace_back(
                    percentDecode(part.substr(0, equals), true), percentDecode(part.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return pairs;
}

// A name without '=' yields an empty string, while nullopt means the name is absent.
std::optional<std::string> queryValue(std::string_view query, std::string_view name)
{
    for (auto &[key, value] : parseQueryString(query)) {
        if (key == name)
            return std::move(value);
    }
    return std::nullopt;
}
