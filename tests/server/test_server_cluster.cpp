// Several server processes over one PostgreSQL database form one service: a change made
// through any of them reaches the realtime subscribers of every one, and a session
// begun on one is honoured by all. Runs in the PostgreSQL pass of the suite only.
#include "support/api_client.h"
#include "support/phoenix_client.h"
#include "support/server_process.h"
#include "support/test_database.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {
using json = nlohmann::json;

// Two instances of one service, each with its own data folder, over one database.
class Cluster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testClusterUrl())
            GTEST_SKIP() << "several instances need PostgreSQL";
        first = std::make_unique<ServerProcess>();
        two = secondInstance(*first, secondData);
        viaOne = std::make_unique<ApiClient>(*first);
        viaTwo = std::make_unique<ApiClient>(*two);
    }

    std::unique_ptr<ServerProcess> first;
    TempDir secondData;
    std::unique_ptr<ServerProcess> two;
    std::unique_ptr<ApiClient> viaOne;
    std::unique_ptr<ApiClient> viaTwo;
};

TEST_F(Cluster, ChangesAndSessionsCrossInstances)
{
    ServerProcess &one = *first;
    const TestUser a = signUpConfirmed(one, "a@example.org");
    PhoenixClient subscriber(one, "2.0.0");
    const std::string ref = subscriber.join(
        "realtime:vault", json::array({changesBinding("passwords", "uid=eq." + a.id)}), a.accessToken);
    ASSERT_TRUE(subscriber.untilReply(ref));
    ASSERT_TRUE(subscriber.next());

    // The session begun on instance one writes through instance two...
    const json entry {{"username", "u"}, {"provider", "p"}, {"password", "x"}, {"notes", "n"}, {"category", "c"}};
    const HttpResult written = viaTwo->call("POST", "/rest/v1/passwords", entry, a.accessToken);
    ASSERT_EQ(written.status, 201) << written.body;
    // ...and the subscriber on instance one sees it.
    const auto frames = subscriber.untilChangeOn("realtime:vault");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->back().payload["data"]["type"], "INSERT");
    EXPECT_EQ(frames->back().payload["data"]["record"]["uid"], a.id);

    // A subscriber of instance two hears a write made through instance one.
    PhoenixClient other(*two, "1.0.0");
    const std::string otherRef
        = other.join("realtime:vault", json::array({changesBinding("passwords", "uid=eq." + a.id)}), a.accessToken);
    ASSERT_TRUE(other.untilReply(otherRef));
    ASSERT_TRUE(other.next());
    ASSERT_EQ(viaOne->call("POST", "/rest/v1/passwords", entry, a.accessToken).status, 201);
    ASSERT_TRUE(other.untilChangeOn("realtime:vault"));

    // A refresh token issued by one rotates on two; the rotated-out token is then spent
    // everywhere, and signing out on two ends the session on one.
    const HttpResult refreshed
        = viaTwo->call("POST", "/auth/v1/token?grant_type=refresh_token", json {{"refresh_token", a.refreshToken}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    const std::string newAccess = jsonOf(refreshed)["access_token"];
    EXPECT_EQ(viaOne->call("GET", "/auth/v1/user", std::string(), newAccess).status, 200);
    ASSERT_EQ(viaTwo->call("POST", "/auth/v1/logout", std::string(), newAccess).status, 204);
    EXPECT_EQ(viaOne->call("GET", "/auth/v1/user", std::string(), newAccess).status, 403);
    EXPECT_EQ(viaOne->call("POST", "/auth/v1/token?grant_type=refresh_token", json {{"refresh_token", a.refreshToken}})
                  .status,
        400);
}

// A session ended through one instance ends its channels on the others as the database
// tells them, in the stream's order: a row written right after never reaches them.
TEST_F(Cluster, SessionEndedElsewhereEndsChannelsBeforeTheNextRow)
{
    ServerProcess &one = *first;
    const TestUser a = signUpConfirmed(one, "a@example.org");
    const std::string otherDevice = signInAgain(one, a);

    PhoenixClient subscriber(one, "2.0.0");
    const json bindings = json::array({changesBinding("passwords", "uid=eq." + a.id)});
    for (const auto &[topic, token] :
        {std::pair {"realtime:a-ending", a.accessToken}, {"realtime:b-other", otherDevice}}) {
        const auto joined = subscriber.untilReply(subscriber.join(topic, bindings, token));
        ASSERT_TRUE(joined);
        ASSERT_EQ(joined->back().payload["status"], "ok");
    }
    subscriber.drain();

    ASSERT_EQ(viaTwo->call("POST", "/auth/v1/logout?scope=local", std::string(), a.accessToken).status, 204);
    const json entry {{"username", "u"}, {"provider", "p"}, {"password", "x"}, {"notes", "n"}, {"category", "c"}};
    ASSERT_EQ(viaOne->call("POST", "/rest/v1/passwords", entry, otherDevice).status, 201);
    const auto frames = subscriber.untilChangeOn("realtime:b-other");
    ASSERT_TRUE(frames);
    bool closedFirst = false;
    for (const auto &frame : *frames) {
        if (frame.event == "phx_close" && frame.topic == "realtime:a-ending")
            closedFirst = true;
    }
    EXPECT_TRUE(closedFirst) << "the ended channel closes before the next row is streamed";
    auto seen = *frames;
    const auto rest = subscriber.drain();
    seen.insert(seen.end(), rest.begin(), rest.end());
    for (const auto &frame : seen) {
        if (frame.event == "postgres_changes") {
            EXPECT_EQ(frame.topic, "realtime:b-other");
        }
    }
}
} // namespace
