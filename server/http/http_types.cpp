/*
 * Matches header names without regard to letter case, and builds JSON responses through the same
 * setter, so a header set twice keeps one entry with the latest value.
 */
#include "http/http_types.h"

#include <algorithm>
#include <cctype>

namespace {
bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // std::tolower is undefined for negative char values, hence the unsigned parameters.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}
} // namespace

// The view points into this request's headers, so it must not outlive them or a change to them.
std::optional<std::string_view> HttpRequest::header(std::string_view name) const
{
    for (const auto &[key, value] : headers) {
        if (equalsIgnoreCase(key, name))
            return std::string_view(value);
    }
    return std::nullopt;
}

HttpResponse &HttpResponse::setHeader(std::string name, std::string value)
{
    for (auto &[key, existing] : headers) {
        if (equalsIgnoreCase(key, name)) {
            existing = std::move(value);
            return *this;
        }
    }
    // No match was found, so the new header goes last and insertion order is kept.
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpResponse HttpResponse::json(int status, std::string body)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.setHeader("Content-Type", "application/json; charset=utf-8");
    return response;
}
