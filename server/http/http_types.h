#pragma once

#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Transport-neutral request and response, so handlers never include Boost.Beast.
struct HttpRequest
{
    std::string method; // "GET", "POST", ...
    std::string target; // path and query as sent
    std::string path; // percent-encoded path, without the query
    std::string query; // raw query string, without '?'
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;
    std::string remoteAddress;

    // The first header with that name (case-insensitive), if any.
    std::optional<std::string_view> header(std::string_view name) const;
};

struct HttpResponse
{
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    HttpResponse &setHeader(std::string name, std::string value);
    static HttpResponse json(int status, std::string body);
};
