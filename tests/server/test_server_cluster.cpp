// Several server processes over one PostgreSQL database form one service: a change made
// through any of them reaches the realtime subscribers of every one, and a session
// begun on one is honoured by all. Runs in the PostgreSQL pass of the suite only.
#include "support/api_client.h"
#include "support/phoenix_client.h"
#include "support/server_process.h"
#include "support/test_database.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
using json = nlohmann::json;

TEST(Cluster, ChangesAndSessionsCrossInstances)
{
    if (!testClusterUrl())
        GTEST_SKIP() << "several instances need PostgreSQL";
    ServerProcess one;
    TempDir secondData;
    const auto two = secondInstance(one, secondData);
    const ApiClient viaOne(one);
    const ApiClient viaTwo(*two);

    const TestUser a = signUpConfirmed(one, "a@example.org");
    PhoenixClient subscriber(one, "2.0.0");
    const std::string ref = subscriber.join(
        "realtime:vault", json::array({changesBinding("passwords", "uid=eq." + a.id)}), a.accessToken);
    ASSERT_TRUE(subscriber.untilReply(ref));
    ASSERT_TRUE(subscriber.next());

    // The session begun on instance one writes through instance two...
    const json entry {{"username", "u"}, {"provider", "p"}, {"password", "x"}, {"notes", "n"}, {"category", "c"}};
    const HttpResult written = viaTwo.call("POST", "/rest/v1/passwords", entry, a.accessToken);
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
    ASSERT_EQ(viaOne.call("POST", "/rest/v1/passwords", entry, a.accessToken).status, 201);
    ASSERT_TRUE(other.untilChangeOn("realtime:vault"));

    // A refresh token issued by one rotates on two; the rotated-out token is then spent
    // everywhere, and signing out on two ends the session on one.
    const HttpResult refreshed
        = viaTwo.call("POST", "/auth/v1/token?grant_type=refresh_token", json {{"refresh_token", a.refreshToken}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    const std::string newAccess = jsonOf(refreshed)["access_token"];
    EXPECT_EQ(viaOne.call("GET", "/auth/v1/user", std::string(), newAccess).status, 200);
    ASSERT_EQ(viaTwo.call("POST", "/auth/v1/logout", std::string(), newAccess).status, 204);
    EXPECT_EQ(viaOne.call("GET", "/auth/v1/user", std::string(), newAccess).status, 403);
    EXPECT_EQ(
        viaOne.call("POST", "/auth/v1/token?grant_type=refresh_token", json {{"refresh_token", a.refreshToken}}).status,
        400);
}
} // namespace
