/*
 * Sends the tests' API requests and brings users to a signed-in state on top of them. Signing up
 * creates the account, fetches the code the server issued for that address and trades it for a
 * session; signing in again opens another one by password. These helpers throw with the response
 * body on any status but 200, while call returns the result for the test to judge.
 */
#include "support/api_client.h"

#include <stdexcept>

// The header list is a copy, so the additions do not reach the caller's.
HttpResult ApiClient::call(const std::string &method, const std::string &target, const std::string &body,
    const std::string &bearer, std::vector<std::pair<std::string, std::string>> headers) const
{
    headers.emplace_back("apikey", m_key);
    if (!bearer.empty())
        headers.emplace_back("Authorization", "Bearer " + bearer);
    if (!body.empty())
        headers.emplace_back("Content-Type", "application/json");
    return httpRequest(m_port, method, target, headers, body);
}

nlohmann::json jsonOf(const HttpResult &result)
{
    // With exceptions turned off, a parse error yields a discarded value, which becomes null
    // below.
    auto value = nlohmann::json::parse(result.body, nullptr, false);
    return value.is_discarded() ? nlohmann::json() : value;
}

TestUser signUpConfirmed(const ServerProcess &server, const std::string &email, const std::string &password)
{
    const ApiClient api(server);
    const HttpResult signup = api.call("POST", "/auth/v1/signup",
        nlohmann::json {{"email", email}, {"password", password}, {"data", {{"displayName", "Test"}}}});
    if (signup.status != 200)
        throw std::runtime_error("sign-up failed: " + signup.body);
    const HttpResult verify = api.call("POST", "/auth/v1/verify",
        nlohmann::json {{"type", "signup"}, {"email", email}, {"token", server.latestCodeFor(email)}});
    if (verify.status != 200)
        throw std::runtime_error("verify failed: " + verify.body);
    const auto session = jsonOf(verify);
    return {session["user"]["id"], email, password, session["access_token"], session["refresh_token"]};
}

std::string signInAgain(const ServerProcess &server, const TestUser &user)
{
    const HttpResult signIn = ApiClient(server).call("POST", "/auth/v1/token?grant_type=password",
        nlohmann::json {{"email", user.email}, {"password", user.password}});
    if (signIn.status != 200)
        throw std::runtime_error("sign-in failed: " + signIn.body);
    return jsonOf(signIn)["access_token"];
}
