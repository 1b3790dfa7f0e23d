#pragma once

#include "support/http_client.h"
#include "support/server_process.h"

#include <utility>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Calls the server as the application would: the publishable key on every request, an
// optional bearer token, JSON bodies.
class ApiClient
{
public:
    explicit ApiClient(const ServerProcess &server)
        : m_port(server.port())
        , m_key(server.publishableKey())
    { }

    HttpResult call(const std::string &method, const std::string &target, const std::string &body = {},
        const std::string &bearer = {}, std::vector<std::pair<std::string, std::string>> headers = {}) const;
    HttpResult call(const std::string &method, const std::string &target, const nlohmann::json &body,
        const std::string &bearer = {}, std::vector<std::pair<std::string, std::string>> headers = {}) const
    {
        return call(method, target, body.dump(), bearer, std::move(headers));
    }

private:
    std::uint16_t m_port;
    std::string m_key;
};

struct TestUser
{
    std::string id;
    std::string email;
    std::string password;
    std::string accessToken;
    std::string refreshToken;
};

// Signs up, reads the code from the outbox and confirms: a signed-in user.
TestUser signUpConfirmed(
    const ServerProcess &server, const std::string &email, const std::string &password = "correct horse");

// Signs the user in once more, as another device would: that session's access token.
std::string signInAgain(const ServerProcess &server, const TestUser &user);

// The body parsed as JSON (null when it is empty or not JSON).
nlohmann::json jsonOf(const HttpResult &result);
