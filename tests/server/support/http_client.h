#pragma once

#include <utility>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A deliberately small blocking HTTP/1.1 client over a plain socket, independent of the
// server's own HTTP code, for tests on 127.0.0.1.
struct HttpResult
{
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

HttpResult httpRequest(std::uint16_t port, const std::string &method, const std::string &target,
    const std::vector<std::pair<std::string, std::string>> &headers = {}, const std::string &body = {});

// Sends raw bytes and returns everything the server answers until it closes.
std::string rawExchange(std::uint16_t port, const std::string &bytes);
