// Oversized, slow, malformed and unauthenticated requests: each gets a clear 4xx answer
// (or the connection is closed) and changes nothing.
#include "support/api_client.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

namespace {
using json = nlohmann::json;

TEST(Limits, WrongOrMissingApiKeyIsRefusedBeforeAnythingHappens)
{
    ServerProcess server;
    const json signup {{"email", "key@example.org"}, {"password", "long enough"}};
    const HttpResult missing = httpRequest(server.port(), "POST", "/auth/v1/signup", {}, signup.dump());
    EXPECT_EQ(missing.status, 401);
    EXPECT_EQ(jsonOf(missing)["message"], "No API key found in request");
    const HttpResult wrong
        = httpRequest(server.port(), "GET", "/rest/v1/passwords", {{"apikey", "sb_publishable_wrong"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(jsonOf(wrong)["message"], "Invalid API key");
    EXPECT_EQ(httpRequest(server.port(), "POST", "/functions/v1/delete-account").status, 401);
    EXPECT_EQ(server.latestCodeFor("key@example.org"), "") << "no account was created";
}

TEST(Limits, OversizedBodyAndHeadersAreRefused)
{
    ServerProcess server({"--max-body-kib", "16"});
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "big@example.org");
    const std::string big = json {{"descrizione", std::string(20 * 1024, 'x')}}.dump();
    EXPECT_EQ(api.call("POST", "/rest/v1/log", big, user.accessToken).status, 413);
    const HttpResult headers = httpRequest(server.port(), "GET", "/health", {{"X-Padding", std::string(20000, 'p')}});
    EXPECT_EQ(headers.status, 431);
    EXPECT_EQ(jsonOf(api.call("GET", "/rest/v1/log", std::string(), user.accessToken)), json::array());
}

TEST(Limits, ASlowClientIsDisconnected)
{
    ServerProcess server({"--read-timeout-seconds", "1"});
    // Half a request line, then silence: the server must close rather than wait forever.
    EXPECT_EQ(rawExchange(server.port(), "GET /health HT"), "");
    EXPECT_EQ(httpRequest(server.port(), "GET", "/health").status, 200);
}

TEST(Limits, DeleteAccountRemovesTheUserWithEveryRowAndSession)
{
    ServerProcess server;
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "leaving@example.org");
    const TestUser other = signUpConfirmed(server, "staying@example.org");
    for (const TestUser *owner : {&user, &other})
        api.call("POST", "/rest/v1/log", json {{"descrizione", "x"}}, owner->accessToken);
    EXPECT_EQ(api.call("POST", "/functions/v1/delete-account", std::string(), std::string()).status, 401);
    const HttpResult deleted = api.call("POST", "/functions/v1/delete-account", std::string(), user.accessToken);
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(jsonOf(deleted)["success"], true);
    EXPECT_EQ(api.call("GET", "/rest/v1/log", std::string(), user.accessToken).status, 401);
    EXPECT_EQ(jsonOf(api.call("POST", "/auth/v1/token?grant_type=refresh_token",
                  json {{"refresh_token", user.refreshToken}}))["error_code"],
        "refresh_token_not_found");
    EXPECT_EQ(api.call("POST", "/auth/v1/token?grant_type=password",
                     json {{"email", user.email}, {"password", user.password}})
                  .status,
        400);
    EXPECT_EQ(jsonOf(api.call("GET", "/rest/v1/log", std::string(), other.accessToken)).size(), 1u);
    EXPECT_EQ(api.call("POST", "/functions/v1/no-such-function", std::string(), other.accessToken).status, 404);
}
} // namespace
