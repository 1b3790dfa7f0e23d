// Oversized, slow, malformed and unauthenticated requests: each gets a clear 4xx answer
// (or the connection is closed) and changes nothing.
#include "support/api_client.h"
#include "support/phoenix_client.h"
#include "support/server_process.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

std::size_t countOf(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A body whose last coding is not chunked has no knowable length: 400 and the connection
// closed, so what follows is never read as a second request.
TEST(Limits, TransferCodingsOtherThanChunkedLastAreRefused)
{
    ServerProcess server;
    const std::string smuggled = "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    for (const char *coding : {"xchunked", "chunked, identity", "gzip", "identity"}) {
        SCOPED_TRACE(coding);
        const std::string answer = rawExchange(server.port(),
            std::string("POST /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: ") + coding + "\r\n\r\n" + smuggled);
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
        EXPECT_EQ(countOf(answer, "HTTP/1.1 "), 1u) << answer;
    }
    const std::string chunked = rawExchange(
        server.port(), "GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled);
    EXPECT_EQ(countOf(chunked, "HTTP/1.1 200"), 2u) << chunked;
}

TEST(Limits, DeeplyNestedJsonIsRefusedWhereverJsonEnters)
{
    ServerProcess server;
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "deep@example.org");
    // About 100 KB, far under the body limit; copying or printing it would recurse 50,000 deep.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // Inside {"data":{"x":...}} this reaches the limit exactly: accepted.
    const std::string justDeepEnough = std::string(62, '[') + std::string(62, ']');
    struct Case
    {
        const char *method;
        const char *target;
        std::string body;
        std::string bearer;
        int status;
    };
    const Case cases[] = {
        {"POST", "/rest/v1/passwords", R"({"notes":)" + deep + "}", user.accessToken, 400},
        {"POST", "/rest/v1/passwords", deep, user.accessToken, 400},
        {"PATCH", "/rest/v1/passwords?id=eq.1", R"({"notes":)" + deep + "}", user.accessToken, 400},
        {"POST", "/auth/v1/signup", R"({"email":"d2@example.org","password":"long enough","data":{"x":)" + deep + "}}",
            "", 400},
        {"PUT", "/auth/v1/user", R"({"data":{"x":)" + deep + "}}", user.accessToken, 400},
        {"PUT", "/auth/v1/user", R"({"data":{"x":)" + justDeepEnough + "}}", user.accessToken, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        EXPECT_EQ(api.call(c.method, c.target, c.body, c.bearer).status, c.status);
    }
    for (const char *vsn : {"1.0.0", "2.0.0"}) {
        SCOPED_TRACE(vsn);
        PhoenixClient client(server, vsn);
        client.socket().sendText(std::string(vsn) == "2.0.0"
                ? R"([null,"1","phoenix","heartbeat",{"x":)" + deep + "}]"
                : R"({"topic":"phoenix","event":"heartbeat","ref":"1","payload":{"x":)" + deep + "}}");
        EXPECT_TRUE(client.socket().waitForClose());
    }
    // A token is outside JSON too, read before its signature is checked ("W1tb" is "[[[").
    std::string deepToken;
    for (int i = 0; i < 3000; ++i)
        deepToken += "W1tb";
    deepToken += ".e30.sig";
    EXPECT_EQ(api.call("GET", "/rest/v1/passwords", std::string(), deepToken).status, 401);
    EXPECT_EQ(httpRequest(server.port(), "GET", "/health").status, 200) << "the server is still up";
}

TEST(Limits, RowsPerInsertAreCapped)
{
    ServerProcess server({"--max-rows-per-request", "10"});
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "rows@example.org");
    const auto rows = [](std::size_t count) { return json(std::vector<json>(count, json {{"descrizione", "x"}})); };
    const HttpResult tooMany = api.call("POST", "/rest/v1/log", rows(11), user.accessToken);
    EXPECT_EQ(tooMany.status, 413) << tooMany.body;
    EXPECT_EQ(jsonOf(tooMany)["code"], "54000");
    EXPECT_EQ(jsonOf(api.call("GET", "/rest/v1/log", std::string(), user.accessToken)), json::array());
    EXPECT_EQ(api.call("POST", "/rest/v1/log", rows(10), user.accessToken).status, 201);
    EXPECT_EQ(jsonOf(api.call("GET", "/rest/v1/log", std::string(), user.accessToken)).size(), 10u);
}

// One account's rows are bounded: refused with 403 54000 past the bound, nothing of the
// request written, other accounts untouched; the staging table holds twice as many.
TEST(Limits, RowsPerAccountAreCapped)
{
    ServerProcess server({"--max-rows-per-user", "5"});
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "full@example.org");
    const TestUser other = signUpConfirmed(server, "other@example.org");
    const auto entries = [](std::size_t count) { return json(std::vector<json>(count, json {{"username", "u"}})); };
    const auto copies = [](std::size_t count) {
        return json(
            std::vector<json>(count, json {{"entry", 1}, {"salt", "c2FsdA=="}, {"source", "s"}, {"fields", "{}"}}));
    };
    const auto lines = [](std::size_t count) { return json(std::vector<json>(count, json {{"descrizione", "d"}})); };
    const auto held = [&](const TestUser &owner, const std::string &table) {
        return jsonOf(api.call("GET", "/rest/v1/" + table + "?select=id", std::string(), owner.accessToken)).size();
    };
    struct Case
    {
        const char *what;
        const TestUser &owner;
        std::string table;
        json rows;
        int status;
        std::size_t heldAfter;
    };
    const Case cases[] = {
        {"under the bound", user, "passwords", entries(3), 201, 3},
        {"up to the bound", user, "passwords", entries(2), 201, 5},
        {"one past it", user, "passwords", entries(1), 403, 5},
        {"one row, not in a list", user, "passwords", json {{"username", "u"}}, 403, 5},
        {"another account", other, "passwords", entries(5), 201, 5},
        {"staging: twice the bound", user, "rekey_rows", copies(10), 201, 10},
        {"staging: past it", user, "rekey_rows", copies(1), 403, 10},
        {"audit lines: ten times the bound", user, "log", lines(50), 201, 50},
        {"audit lines: past it", user, "log", lines(1), 403, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult answer = api.call("POST", "/rest/v1/" + c.table, c.rows, c.owner.accessToken);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (c.status == 403) {
            EXPECT_EQ(jsonOf(answer)["code"], "54000");
            EXPECT_TRUE(jsonOf(answer)["hint"].is_string());
        }
        EXPECT_EQ(held(c.owner, c.table), c.heldAfter);
    }

    // A batch that crosses the bound is refused whole; the room a deletion makes is usable.
    const json firstTwo
        = jsonOf(api.call("GET", "/rest/v1/passwords?select=id&order=id&limit=2", std::string(), user.accessToken));
    ASSERT_EQ(firstTwo.size(), 2u);
    for (const json &row : firstTwo)
        EXPECT_EQ(api.call("DELETE", "/rest/v1/passwords?id=eq." + std::to_string(row["id"].get<std::int64_t>()),
                         std::string(), user.accessToken)
                      .status,
            204);
    EXPECT_EQ(api.call("POST", "/rest/v1/passwords", entries(3), user.accessToken).status, 403);
    EXPECT_EQ(held(user, "passwords"), 3u);
    EXPECT_EQ(api.call("POST", "/rest/v1/passwords", entries(2), user.accessToken).status, 201);
    EXPECT_EQ(held(user, "passwords"), 5u);
}

// Inserts racing for the last room: exactly as many win as there is room.
TEST(Limits, RacingInsertsDoNotOverdrawTheAccountBound)
{
    ServerProcess server({"--max-rows-per-user", "3", "--threads", "8"});
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "race@example.org");
    std::vector<std::thread> racers;
    std::vector<int> statuses(12);
    for (std::size_t i = 0; i < statuses.size(); ++i)
        racers.emplace_back([&, i] {
            statuses[i] = api.call("POST", "/rest/v1/passwords", json {{"username", "u"}}, user.accessToken).status;
        });
    for (std::thread &racer : racers)
        racer.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 201), 3);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 403), 9);
    EXPECT_EQ(jsonOf(api.call("GET", "/rest/v1/passwords?select=id", std::string(), user.accessToken)).size(), 3u);
}

// Past the cap a connection is closed at once; once one ends, a new one is served.
TEST(Limits, ConnectionsBeyondTheCapAreClosedAtOnce)
{
    ServerProcess server({"--max-connections", "3"});
    const std::string target = "/realtime/v1/websocket?apikey=" + server.publishableKey() + "&vsn=2.0.0";
    std::vector<std::unique_ptr<WsClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<WsClient>(server.port(), target));
        ASSERT_EQ(held.back()->status(), 101);
    }
    EXPECT_EQ(rawExchange(server.port(), "GET /health HTTP/1.1\r\nHost: x\r\n\r\n"), "");
    held.clear();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        const std::string answer
            = rawExchange(server.port(), "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        status = answer.rfind("HTTP/1.1 200", 0) == 0 ? 200 : 0;
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200) << "a closed connection gives its place back";
}

// A connection that asks for /health at once and stays open (keep-alive).
class HealthConnection
{
public:
    explicit HealthConnection(std::uint16_t port)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes the handshake whether or not the server can accept yet.
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("connect failed");
        const std::string request = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
    ~HealthConnection() { ::close(m_fd); }
    HealthConnection(const HealthConnection &) = delete;
    HealthConnection &operator=(const HealthConnection &) = delete;

    // Whether the server's 200 has come within `wait`.
    bool answered(std::chrono::milliseconds wait)
    {
        pollfd readable {m_fd, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(wait.count())) <= 0)
            return false;
        char head[12] {};
        return ::recv(m_fd, head, sizeof head, 0) == sizeof head && std::string(head, sizeof head) == "HTTP/1.1 200";
    }

private:
    int m_fd;
};

// Adds to UBSAN_OPTIONS for the servers started while it lives, and puts it back after.
class ExtraUbsanOptions
{
public:
    explicit ExtraUbsanOptions(const std::string &options)
    {
        const char *current = std::getenv("UBSAN_OPTIONS");
        if (current)
            m_saved = current;
        ::setenv("UBSAN_OPTIONS", (m_saved ? *m_saved + ":" + options : options).c_str(), 1);
    }
    ~ExtraUbsanOptions()
    {
        if (m_saved)
            ::setenv("UBSAN_OPTIONS", m_saved->c_str(), 1);
        else
            ::unsetenv("UBSAN_OPTIONS");
    }
    ExtraUbsanOptions(const ExtraUbsanOptions &) = delete;
    ExtraUbsanOptions &operator=(const ExtraUbsanOptions &) = delete;

private:
    std::optional<std::string> m_saved;
};

rlim_t openDescriptors(pid_t pid)
{
    const auto entries = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd");
    return static_cast<rlim_t>(std::distance(begin(entries), end(entries)));
}

// Out of file descriptors, the server pauses accepting instead of retrying at once (which
// would spin a core on the connection it cannot take), and serves the connections that
// waited as soon as descriptors are free again.
TEST(Limits, RunningOutOfDescriptorsPausesAcceptingAndRecovers)
{
    // In the sanitizer build, UBSan's check of a virtual call needs a free descriptor of its
    // own, which this server will not have (see the file).
    const ExtraUbsanOptions withoutDescriptors("suppressions=" VELANDRA_UBSAN_WITHOUT_DESCRIPTORS);
    ServerProcess server;
    ASSERT_EQ(httpRequest(server.port(), "GET", "/health").status, 200);
    // The server raised its soft limit to the hard one at start; both go down to three
    // more than it holds, so the third connection takes the last descriptor.
    const rlim_t spare = 3;
    // Counted once: a second count could differ and leave the soft limit above the hard one.
    const rlim_t limit = openDescriptors(server.pid()) + spare;
    const rlimit tight {limit, limit};
    ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &tight, nullptr), 0);
    std::vector<std::unique_ptr<HealthConnection>> connections;
    for (rlim_t i = 0; i < spare + 3; ++i)
        connections.push_back(std::make_unique<HealthConnection>(server.port()));
    EXPECT_TRUE(connections.front()->answered(std::chrono::seconds(10)));

    const double cpuBefore = processCpuSeconds(server.pid());
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuUsed = processCpuSeconds(server.pid()) - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    ASSERT_FALSE(connections.back()->answered(std::chrono::milliseconds(0))) << "descriptors never ran out";
    EXPECT_LT(cpuUsed, wall / 2) << "a server that cannot accept must not keep a core busy trying";

    // Closing the others frees descriptors: the one still waiting is served, and new ones too.
    connections.erase(connections.begin(), connections.end() - 1);
    EXPECT_TRUE(connections.back()->answered(std::chrono::seconds(10)));
    connections.clear();
    EXPECT_EQ(httpRequest(server.port(), "GET", "/health").status, 200);
}

TEST(Limits, ADataFolderOthersCanReadIsMadeOwnerOnly)
{
    TempDir dir;
    const std::string database = dir.path() + "/velandra.sqlite3";
    std::ofstream(database).close(); // as if copied in from a backup: an empty SQLite database
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(database.c_str(), 0644), 0);
    const ServerProcess server({"--data-dir", dir.path()});
    for (const std::string &path : {dir.path(), database, dir.path() + "/jwt-secret"}) {
        struct stat info
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 077, 0u) << path;
    }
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
