/*
 * Starts a fresh server process for each test and checks its basic HTTP behaviour from outside:
 * the health answer, the errors for bad requests, and the exit on SIGTERM.
 */
#include "support/http_client.h"
#include "support/server_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

TEST(ServerHealth, AnswersOkAsJsonOnLoopback)
{
    ServerProcess server;
    const HttpResult result = httpRequest(server.port(), "GET", "/health");
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.headers.at("content-type"), "application/json; charset=utf-8");
    const auto body = nlohmann::json::parse(result.body);
    EXPECT_EQ(body.at("status"), "ok");
}

TEST(ServerHealth, UnknownPathAndWrongMethodAreToldApart)
{
    ServerProcess server;
    EXPECT_EQ(httpRequest(server.port(), "GET", "/nothing-here").status, 404);
    const HttpResult wrongMethod = httpRequest(server.port(), "DELETE", "/health");
    EXPECT_EQ(wrongMethod.status, 405);
    EXPECT_EQ(wrongMethod.headers.at("allow"), "GET");
}

TEST(ServerHealth, GarbageGetsA400AndTheServerKeepsServing)
{
    ServerProcess server;
    const std::string answer = rawExchange(server.port(), "\x16\x03\x01 not http at all\r\n\r\n");
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test on the raw status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_EQ(httpRequest(server.port(), "GET", "/health").status, 200);
}

TEST(ServerHealth, StopsCleanlyOnSigterm)
{
    ServerProcess server;
    const int status = server.terminate();
    // The exit code has meaning only if the process exited by itself; death by an unhandled signal
    // fails here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
