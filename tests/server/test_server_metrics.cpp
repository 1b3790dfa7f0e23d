// The operator's metrics endpoint, scraped from the real server after a known set of requests.
#include "support/http_client.h"
#include "support/server_process.h"
#include "support/test_database.h"
#include "support/ws_client.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

namespace {

// The server is started with port 0, so the port it really got can only be read from what it
// printed. A return of 0 means no metrics line was printed: the first test treats that as a
// failure, the second expects it.
std::uint16_t metricsPort(const ServerProcess &server)
{
    std::smatch found;
    const std::string output = server.output();
    static const std::regex line(R"(metrics: +http://127\.0\.0\.1:(\d+)/metrics)");
    if (!std::regex_search(output, found, line))
        return 0;
    return static_cast<std::uint16_t>(std::stoi(found[1]));
}

// Each sample line "name{labels} value" as name{labels} -> value.
std::map<std::string, double> scrape(std::uint16_t port)
{
    const HttpResult answer = httpRequest(port, "GET", "/metrics");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers.at("content-type"), "text/plain; version=0.0.4; charset=utf-8");
    std::map<std::string, double> samples;
    std::istringstream lines(answer.body);
    for (std::string sample; std::getline(lines, sample);) {
        if (sample.empty() || sample[0] == '#')
            continue;
        // The value follows the last space, and splitting there keeps a label value that itself
        // holds spaces whole: x{a="b c"} 3 becomes the key x{a="b c"} with value 3.
        const auto space = sample.rfind(' ');
        samples[sample.substr(0, space)] = std::stod(sample.substr(space + 1));
    }
    return samples;
}

double sample(const std::map<std::string, double> &samples, const std::string &name)
{
    const auto found = samples.find(name);
    // A missing sample reads as -1, which none of the expected values equals, so a metric that is
    // absent is told apart from one reported as 0.
    return found == samples.end() ? -1 : found->second;
}

} // namespace

TEST(ServerMetrics, CountRequestsByRouteAndStatusOnTheirOwnPort)
{
    // One socket per address is what makes the second WsClient below fail with 429.
    ServerProcess server({"--metrics-listen", "127.0.0.1:0", "--realtime-sockets-per-address", "1"});
    const std::uint16_t port = metricsPort(server);
    ASSERT_NE(port, 0) << server.output();
    EXPECT_EQ(httpRequest(server.port(), "GET", "/metrics").status, 404) << "never on the public port";

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(httpRequest(server.port(), "GET", "/health").status, 200);
    EXPECT_EQ(httpRequest(server.port(), "GET", "/a-path-only-this-client-knows").status, 404);
    EXPECT_EQ(httpRequest(server.port(), "DELETE", "/health").status, 405);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the answer begins with this status line.
    EXPECT_EQ(rawExchange(server.port(), "not http\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
    const std::string socketPath = "/realtime/v1/websocket?apikey=" + server.publishableKey() + "&vsn=2.0.0";
    // This socket has to stay open until the scrape: it takes the address's only place and is the
    // 1 expected of velandra_realtime_sockets.
    WsClient open(server.port(), socketPath);
    ASSERT_EQ(open.status(), 101);
    WsClient refused(server.port(), socketPath);
    EXPECT_EQ(refused.status(), 429);

    const auto samples = scrape(port);
    const std::string health = R"(method="GET",route="/health")";
    EXPECT_EQ(sample(samples, "velandra_http_requests_total{" + health + R"(,status="200"})"), 3);
    EXPECT_EQ(sample(samples, R"(velandra_http_requests_total{method="",route="unmatched",status="404"})"), 2)
        << "the made-up path and /metrics asked on the public port";
    // The path exists here but the method does not fit it, and the request is still counted as
    // unmatched with an empty method.
    EXPECT_EQ(sample(samples, R"(velandra_http_requests_total{method="",route="unmatched",status="405"})"), 1);
    EXPECT_EQ(sample(samples, R"(velandra_http_requests_total{method="",route="malformed",status="400"})"), 1);
    EXPECT_EQ(sample(samples, "velandra_http_request_duration_seconds_count{" + health + "}"), 3);
    // Histogram buckets are cumulative, so the +Inf bucket has to equal the count checked above.
    EXPECT_EQ(sample(samples, "velandra_http_request_duration_seconds_bucket{" + health + R"(,le="+Inf"})"), 3);
    EXPECT_EQ(sample(samples, R"(velandra_limit_refusals_total{limit="realtime_sockets"})"), 1);
    EXPECT_EQ(sample(samples, "velandra_realtime_sockets"), 1);
    // Only a lower bound: the open socket accounts for one, and how many other connections are
    // still held at this moment is not fixed.
    EXPECT_GE(sample(samples, "velandra_open_connections"), 1);
    // Without a cluster the gauge must still be present and read 0, since a missing one would read
    // as -1.
    EXPECT_EQ(sample(samples, "velandra_database_pool_size"), testClusterUrl() ? 4 : 0);
    for (const auto &[name, value] : samples)
        EXPECT_EQ(name.find("a-path-only-this-client-knows"), std::string::npos) << "a client's path became a label";

    // Scrapes are not counted in what they report.
    EXPECT_EQ(sample(scrape(port), "velandra_http_requests_total{" + health + R"(,status="200"})"), 3);
}

TEST(ServerMetrics, AreOffUnlessAsked)
{
    ServerProcess server;
    EXPECT_EQ(metricsPort(server), 0);
    EXPECT_EQ(server.output().find("metrics"), std::string::npos);
}
