/*
 * Checks the request log from the option that switches it on to the lines it writes. The option is
 * parsed without a server, and the capture is wrapped around a small router whose answers must
 * come through unchanged. The log is then read back as JSON, one value per line.
 */
#include "config/server_config.h"
#include "request_capture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {
// A line that is not valid JSON makes parse throw, which fails the calling test.
std::vector<nlohmann::json> linesOf(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}
} // namespace

TEST(RequestCapture, OffUnlessAFileIsNamed)
{
    // The second argument stands in for a lookup of settings by name; it finds nothing, so the
    // result depends on the arguments alone.
    const auto defaults = parseServerConfig({}, [](const std::string &) { return std::nullopt; });
    ASSERT_TRUE(defaults.config);
    EXPECT_TRUE(defaults.config->captureRequestsFile.empty());
    const auto on = parseServerConfig(
        {"--capture-requests", "/tmp/requests.jsonl"}, [](const std::string &) { return std::nullopt; });
    ASSERT_TRUE(on.config);
    EXPECT_EQ(on.config->captureRequestsFile, "/tmp/requests.jsonl");
    // An option given with an empty value is a usage error, not a way to say "off".
    EXPECT_EQ(parseServerConfig({"--capture-requests="}, [](const std::string &) { return std::nullopt; }).exitCode, 2);
}

// Every request is written down whole, one JSON line each, before the real routes answer
// it (unknown paths and wrong methods included); bodies that are not UTF-8 are kept
// readable instead of failing the request.
TEST(RequestCapture, RecordsEachRequestAndHandsItOn)
{
    const auto file = std::filesystem::temp_directory_path() / ("capture-" + std::to_string(::getpid()) + ".jsonl");
    // A file left by an earlier process with the same id would add to the line count.
    std::filesystem::remove(file);
    Router inner;
    // One route is enough for three outcomes: its own 201, a 404 for another path and a 405 for
    // another method.
    inner.add("POST", "/rest/v1/passwords", [](const HttpRequest &) { return HttpResponse::json(201, "[]"); });
    {
        RequestCapture capture(file);
        const Router router = capturingRouter(inner, capture);
        HttpRequest insert {"POST", "/rest/v1/passwords?select=*", "/rest/v1/passwords", "select=*",
            {{"apikey", "sb_publishable_x"}, {"authorization", "Bearer t"}}, "{\"a\":1}", "127.0.0.1"};
        EXPECT_EQ(router.dispatch(insert).status, 201);
        HttpRequest unknown {"GET", "/nowhere", "/nowhere", "", {}, std::string("\xff\xfe", 2), "127.0.0.1"};
        EXPECT_EQ(router.dispatch(unknown).status, 404);
        HttpRequest wrongMethod {"DELETE", "/rest/v1/passwords", "/rest/v1/passwords", "", {}, "", "127.0.0.1"};
        EXPECT_EQ(router.dispatch(wrongMethod).status, 405);
    }
    // Read after the inner block, when the capture has been destroyed.
    const auto lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["method"], "POST");
    EXPECT_EQ(lines[0]["target"], "/rest/v1/passwords?select=*");
    EXPECT_EQ(
        lines[0]["headers"], nlohmann::json::parse(R"([["apikey","sb_publishable_x"],["authorization","Bearer t"]])"));
    EXPECT_EQ(lines[0]["body"], "{\"a\":1}");
    // Each of the two invalid bytes became U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(lines[1]["body"], "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(lines[2]["method"], "DELETE");
    std::filesystem::remove(file);
}

TEST(RequestCapture, AnUnwritableFileStopsTheStart)
{
    // The folder does not exist, so the constructor itself has to throw, before a request is
    // handled.
    EXPECT_THROW(RequestCapture("/nonexistent-folder/requests.jsonl"), std::runtime_error);
}
