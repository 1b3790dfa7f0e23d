// The realtime row stream against the real server, in both framings: what a joined
// channel is told, what it is never told (other users' rows), and how tokens, leaves,
// errors and slow readers are handled.
#include "common/encoding.h"
#include "security/jwt.h"
#include "support/api_client.h"
#include "support/phoenix_client.h"
#include "support/server_process.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <set>
#include <thread>

namespace {
using json = nlohmann::json;
// Makes an insert answer with the stored row, which insertEntry needs to hand back the id.
const std::vector<std::pair<std::string, std::string>> kRepresentation {{"Prefer", "return=representation"}};
const json kEntry {{"username", "u"}, {"provider", "p"}, {"password", "x"}, {"notes", "n"}, {"category", "c"}};

// Reads the claims without checking the signature. The payload lies between the two dots: in
// "aa.bbb.cc" they are at 2 and 6, so it starts at 3 and is 6 - 2 - 1 = 3 characters long. The
// decoded value is dereferenced unchecked, so the token must be well formed.
json claimsOf(const std::string &token)
{
    const auto first = token.find('.');
    return json::parse(*base64UrlDecode(token.substr(first + 1, token.find('.', first + 1) - first - 1)));
}

// A token of the same user and session, valid until `exp`.
std::string tokenExpiringAt(const ServerProcess &server, const TestUser &user, std::int64_t exp)
{
    // All claims but the expiry are kept and the server's own secret signs them, so when such a
    // token is refused the expiry is the only thing that can differ from the original.
    json claims = claimsOf(user.accessToken);
    claims["exp"] = exp;
    return signJwt(claims, server.jwtSecret());
}

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<PhoenixFrame> ofEvent(const std::vector<PhoenixFrame> &frames, const std::string &event)
{
    std::vector<PhoenixFrame> found;
    for (const PhoenixFrame &frame : frames) {
        if (frame.event == event)
            found.push_back(frame);
    }
    return found;
}

// Every TEST_P on this fixture runs once for each framing, with a server of its own, so rows,
// users and channels never carry over between tests. The server is declared before the client
// because members are built in that order and the client is made from it.
class Realtime : public ::testing::TestWithParam<std::string>
{
protected:
    ServerProcess server;
    ApiClient api {server};

    json insertEntry(const TestUser &user, json row = kEntry)
    {
        const HttpResult result
            = api.call("POST", "/rest/v1/passwords?select=*", row, user.accessToken, kRepresentation);
        // A failed expectation does not stop the helper or the test; at(0) below then throws if
        // the answer is an empty array.
        EXPECT_EQ(result.status, 201) << result.body;
        return jsonOf(result).at(0);
    }

    static json ownPasswords(const TestUser &user)
    {
        return json::array({changesBinding("passwords", "uid=eq." + user.id)});
    }

    // Joins "realtime:vault" for the user's own passwords; returns the join ref.
    std::string joinVault(PhoenixClient &client, const TestUser &user)
    {
        // Expectations inside a helper let the caller run on, so tests using this follow it with
        // ASSERT_FALSE(HasFailure()). The notice is read here because it would otherwise be the
        // first frame that the next wait collects, and would upset the checks on how many frames
        // came.
        const std::string ref = client.join("realtime:vault", ownPasswords(user), user.accessToken);
        EXPECT_TRUE(client.untilReply(ref));
        EXPECT_TRUE(client.next()) << "the subscription notice";
        return ref;
    }

    // Joins and checks the reply and the subscription notice; returns the binding ids.
    std::vector<std::int64_t> joinOk(
        PhoenixClient &client, const std::string &topic, const json &bindings, const std::string &token)
    {
        const std::string ref = client.join(topic, bindings, token);
        const auto frames = client.untilReply(ref);
        EXPECT_TRUE(frames);
        // The expectation above only records the failure, so this return keeps back() from being
        // called on nothing. Callers that index the ids check their number first.
        if (!frames)
            return {};
        const PhoenixFrame &reply = frames->back();
        EXPECT_EQ(reply.payload["status"], "ok") << reply.payload.dump();
        std::vector<std::int64_t> ids;
        const json echoed = reply.payload["response"]["postgres_changes"];
        EXPECT_EQ(echoed.size(), bindings.size());
        // Bounded by both sizes, since a mismatch was only recorded above and must not lead to
        // reading past the shorter list.
        for (std::size_t i = 0; i < echoed.size() && i < bindings.size(); ++i) {
            // The id is added by the server, so it is taken out of a copy before the rest is
            // compared with what was sent. Change frames later name these ids to say which binding
            // they answer.
            json withoutId = echoed[i];
            EXPECT_TRUE(withoutId["id"].is_number_integer());
            ids.push_back(withoutId["id"]);
            withoutId.erase("id");
            EXPECT_EQ(withoutId, bindings[i]) << "bindings come back unchanged and in order";
        }
        const auto notice = client.next();
        EXPECT_TRUE(notice && notice->event == "system");
        if (notice) {
            EXPECT_EQ(notice->payload["message"], "Subscribed to PostgreSQL");
            EXPECT_EQ(notice->payload["status"], "ok");
            // Only the 2.0.0 framing gives the join ref back in the notice; in the others it must
            // be null, which is what json() builds.
            EXPECT_EQ(notice->joinRef, GetParam() == "2.0.0" ? json(ref) : json());
        }
        return ids;
    }
};

// Test names may be neither empty nor contain dots, so the empty version is named "default" and
// the others keep just their first digit: "1.0.0" becomes v1 and "2.0.0" becomes v2.
INSTANTIATE_TEST_SUITE_P(Framings, Realtime, ::testing::Values("", "1.0.0", "2.0.0"),
    [](const auto &info) { return info.param.empty() ? std::string("default") : "v" + info.param.substr(0, 1); });

// What a change of each type must carry. The key flag asks for the id in old_record and the full
// flag for the owner column as well, which a key alone would not have.
struct FieldPresence
{
    const char *type;
    bool record;
    bool oldRecordFull; // the whole old row, not only its key
    bool oldRecordKey;
};

TEST_P(Realtime, OwnerReceivesInsertUpdateDeleteWithTheRow)
{
    const TestUser a = signUpConfirmed(server, "a@example.org");
    PhoenixClient client(server, GetParam());
    // The order matters: ids[0] belongs to the passwords binding, which names no event and gets
    // all three types below, and ids[1] to the one limited to updates of preferencies.
    const json bindings = json::array(
        {changesBinding("passwords", "uid=eq." + a.id), changesBinding("preferencies", "uid=eq." + a.id, "UPDATE")});
    const auto ids = joinOk(client, "realtime:vault", bindings, a.accessToken);
    ASSERT_EQ(ids.size(), 2u);

    const json row = insertEntry(a);
    const std::string byId = "/rest/v1/passwords?id=eq." + std::to_string(row["id"].get<int>());
    ASSERT_EQ(api.call("PATCH", byId, json {{"notes", "changed"}}, a.accessToken).status, 204);
    ASSERT_EQ(api.call("DELETE", byId, std::string(), a.accessToken).status, 204);
    // A preferencies insert is not what the second binding asked for; its update is.
    ASSERT_EQ(
        api.call("POST", "/rest/v1/preferencies", json {{"color", "orange"}, {"salt", "x"}}, a.accessToken).status,
        201);
    ASSERT_EQ(
        api.call("PATCH", "/rest/v1/preferencies?uid=eq." + a.id, json {{"color", "blue"}}, a.accessToken).status, 204);

    // The wait returns the frames up to and including the first change, so filtering leaves one
    // change and the loop below reads the three others, four in total.
    const auto frames = client.untilChangeOn("realtime:vault");
    ASSERT_TRUE(frames);
    std::vector<PhoenixFrame> changes = ofEvent(*frames, "postgres_changes");
    for (int more = 0; more < 3; ++more) {
        const auto next = client.next();
        ASSERT_TRUE(next);
        changes.push_back(*next);
    }
    ASSERT_EQ(changes.size(), 4u);
    // Five writes were made and four changes are expected. Had the preferencies insert been
    // delivered, it would stand at index 3 and the update would come after it, so the type check
    // here also proves that the insert was left out.
    EXPECT_EQ(changes[3].payload["ids"], json::array({ids[1]}));
    EXPECT_EQ(changes[3].payload["data"]["table"], "preferencies");
    EXPECT_EQ(changes[3].payload["data"]["type"], "UPDATE");
    EXPECT_EQ(changes[3].payload["data"]["record"]["color"], "blue");
    // An insert has only the new row, an update has the new row and the key of the old one, and a
    // delete has only the old row, in full. The order matches that of the writes above, since the
    // loop pairs expected[i] with changes[i].
    const FieldPresence expected[]
        = {{"INSERT", true, false, false}, {"UPDATE", true, false, true}, {"DELETE", false, true, true}};
    const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].type);
        const PhoenixFrame &event = changes[i];
        EXPECT_EQ(event.topic, "realtime:vault");
        // Changes are pushed by the server and answer no request, so neither a ref nor a join ref
        // may be set, in any framing.
        EXPECT_TRUE(event.ref.is_null());
        EXPECT_TRUE(event.joinRef.is_null());
        EXPECT_FALSE(GetParam() != "2.0.0" && event.hadJoinRefKey) << "1.0.0 frames from the server carry no join_ref";
        EXPECT_EQ(event.payload["ids"], json::array({ids[0]}));
        const json &data = event.payload["data"];
        EXPECT_EQ(data["type"], expected[i].type);
        EXPECT_EQ(data["schema"], "public");
        EXPECT_EQ(data["table"], "passwords");
        EXPECT_TRUE(data.contains("errors") && data["errors"].is_null());
        EXPECT_TRUE(std::regex_match(data["commit_timestamp"].get<std::string>(), timestamp))
            << data["commit_timestamp"];
        EXPECT_EQ(data["columns"].at(0), (json {{"name", "id"}, {"type", "int8"}}));
        EXPECT_EQ(data.contains("record"), expected[i].record);
        // old_record must be missing altogether for an insert, not present and null or empty.
        EXPECT_EQ(data.contains("old_record"), expected[i].oldRecordKey || expected[i].oldRecordFull);
        if (expected[i].record) {
            // The insert comes first and still shows the original note; the update shows the
            // patched one.
            EXPECT_EQ(data["record"]["notes"], i == 0 ? "n" : "changed");
        }
        if (expected[i].oldRecordKey) {
            EXPECT_EQ(data["old_record"]["id"], row["id"]);
        }
        if (expected[i].oldRecordFull) {
            EXPECT_EQ(data["old_record"]["uid"], a.id);
        }
    }
}

TEST_P(Realtime, NoRowsOfAnotherUserWhateverTheFilter)
{
    const TestUser a = signUpConfirmed(server, "a@example.org");
    const TestUser b = signUpConfirmed(server, "b@example.org");
    // One socket with B's channels (one asking for A's rows) and an anonymous one.
    PhoenixClient other(server, GetParam());
    // The join asking for A's rows is accepted like any other. What the test relies on is that no
    // row follows, so ownership has to be enforced when a change is delivered and not only by
    // reading the filter.
    joinOk(other, "realtime:forged", json::array({changesBinding("passwords", "uid=eq." + a.id)}), b.accessToken);
    joinOk(other, "realtime:all", json::array({changesBinding("passwords", "")}), b.accessToken);
    // The publishable key stands in place of a user's token here, so this channel has no user
    // whose rows it could be given.
    joinOk(other, "realtime:anon", json::array({changesBinding("passwords", "")}), server.publishableKey());
    PhoenixClient owner(server, GetParam());
    joinOk(owner, "realtime:mine", json::array({changesBinding("passwords", "uid=eq." + a.id)}), a.accessToken);

    const json row = insertEntry(a);
    api.call(
        "DELETE", "/rest/v1/passwords?id=eq." + std::to_string(row["id"].get<int>()), std::string(), a.accessToken);
    const auto ownerFrames = owner.untilChangeOn("realtime:mine");
    ASSERT_TRUE(ownerFrames);
    // This is the deletion. Once the owner has both changes, A's writes have gone through
    // delivery, and B's insert below is certain to come after them.
    ASSERT_TRUE(owner.next());

    // B's own row, written last, reaches B's unfiltered channel; nothing of A's came before it.
    insertEntry(b);
    const auto otherFrames = other.untilChangeOn("realtime:all");
    ASSERT_TRUE(otherFrames);
    // The three channels share one socket, so a row of A's sent on any of them would have been
    // collected ahead of B's own. A single frame means there was none.
    EXPECT_EQ(otherFrames->size(), 1u);
    EXPECT_EQ(otherFrames->back().payload["data"]["record"]["uid"], b.id);
}

TEST_P(Realtime, HeartbeatLeaveUnknownTopicAndDuplicateJoin)
{
    const TestUser a = signUpConfirmed(server, "a@example.org");
    PhoenixClient client(server, GetParam());
    const auto heartbeat = client.untilReply(client.push("phoenix", "heartbeat", json::object()));
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(heartbeat->back().payload, (json {{"status", "ok"}, {"response", json::object()}}));
    EXPECT_EQ(heartbeat->back().topic, "phoenix");

    // No channel was joined under this topic, so the push is answered with a reason and not
    // silently dropped.
    const auto unmatched = client.untilReply(client.push("realtime:nowhere", "access_token", {{"access_token", "x"}}));
    ASSERT_TRUE(unmatched);
    EXPECT_EQ(unmatched->back().payload["response"]["reason"], "unmatched topic");

    // Garbage and half-formed envelopes are ignored; the socket keeps working.
    for (const char *garbage :
        {"", "not json", "[1,2,3]", "{\"topic\":5}", "[null,\"1\",\"t\",\"e\",[]]", "{\"event\":\"phx_join\"}"})
        client.socket().sendText(garbage);

    const json bindings = json::array({changesBinding("passwords", "uid=eq." + a.id)});
    const std::string firstJoin = client.join("realtime:vault", bindings, a.accessToken);
    ASSERT_TRUE(client.untilReply(firstJoin));
    ASSERT_TRUE(client.next()); // subscribed notice
    const std::string secondJoin = client.join("realtime:vault", bindings, a.accessToken);
    const auto rejoined = client.untilReply(secondJoin);
    ASSERT_TRUE(rejoined);
    // The second join yields at least two frames: the close of the old channel, then its own
    // reply.
    ASSERT_GE(rejoined->size(), 2u);
    EXPECT_EQ(rejoined->front().event, "phx_close") << "joining again ends the old channel first";
    // The close carries the ref of the first join, which lets a client tell that the old channel
    // ended and not the one it has just asked for.
    EXPECT_EQ(rejoined->front().ref, json(firstJoin));
    EXPECT_EQ(rejoined->back().payload["status"], "ok");
    ASSERT_TRUE(client.next());

    // The leave passes the second join's ref, as that is the channel now living under the topic.
    // The reply comes first and the close after it.
    const auto left = client.untilReply(client.push("realtime:vault", "phx_leave", json::object(), secondJoin));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->back().payload["status"], "ok");
    const auto close = client.next();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->event, "phx_close");
    EXPECT_EQ(close->ref, json(secondJoin));
    // Silence cannot be waited for directly, so a second channel with the same binding serves as a
    // marker: when its change arrives as the only frame, the left channel was not sent one before
    // it.
    joinOk(client, "realtime:marker", bindings, a.accessToken);
    insertEntry(a);
    const auto afterLeave = client.untilChangeOn("realtime:marker");
    ASSERT_TRUE(afterLeave);
    EXPECT_EQ(afterLeave->size(), 1u) << "a left channel receives nothing";
    // Leaving a topic that is no longer joined is still answered with ok, so a client may repeat a
    // leave without handling an error.
    const auto leaveAgain = client.untilReply(client.push("realtime:vault", "phx_leave", json::object()));
    ASSERT_TRUE(leaveAgain);
    EXPECT_EQ(leaveAgain->back().payload["status"], "ok");
}

// The token is a function because it depends on the running server's secret and the user's
// session, neither of which exists when the table is written down.
struct JoinRefusal
{
    const char *name;
    std::function<std::string(const ServerProcess &, const TestUser &)> token;
    const char *topic;
    const char *reasonPart;
};

TEST_P(Realtime, JoinRefusals)
{
    const TestUser a = signUpConfirmed(server, "a@example.org");
    // This user's token is correctly signed and not expired. Only the session behind it is gone,
    // so the refusal further down has to come from looking up the session and not from reading the
    // token.
    const TestUser signedOut = signUpConfirmed(server, "gone@example.org");
    ASSERT_EQ(api.call("POST", "/auth/v1/logout", std::string(), signedOut.accessToken).status, 204);
    const JoinRefusal cases[] = {
        {"expired", [](const ServerProcess &s, const TestUser &u) { return tokenExpiringAt(s, u, nowSeconds() - 30); },
            "realtime:x", "InvalidJWTToken: Token has expired"},
        {"malformed", [](const ServerProcess &, const TestUser &) { return std::string("not.a.jwt"); }, "realtime:x",
            "MalformedJWT"},
        {"foreign signature",
            [](const ServerProcess &, const TestUser &u) { return signJwt(claimsOf(u.accessToken), "another secret"); },
            "realtime:x", "InvalidJWTToken"},
        {"bare topic", [](const ServerProcess &, const TestUser &u) { return u.accessToken; },
            "realtime:", "TopicNameRequired"},
    };
    PhoenixClient client(server, GetParam());
    // All cases share one socket, so each one after the first also shows that a refused join
    // leaves the connection usable.
    for (const JoinRefusal &c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = client.untilReply(client.join(c.topic, json::array(), c.token(server, a)));
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->back().payload["status"], "error");
        // Only part of the reason is compared, because some cases fix no more than the error's
        // leading name.
        EXPECT_NE(frames->back().payload["response"]["reason"].get<std::string>().find(c.reasonPart), std::string::npos)
            << frames->back().payload.dump();
    }
    const auto ended = client.untilReply(client.join("realtime:x", json::array(), signedOut.accessToken));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->back().payload["response"]["reason"], "Unauthorized: The session of this token has ended");

    // A binding the server cannot stream is answered, then reported as not subscribed.
    const json bad = json::array({changesBinding("log", ""), changesBinding("passwords", "nosuchcolumn=eq.1")});
    for (const json &binding : bad) {
        // Both bindings use the same topic, and the first join was accepted, so the second one
        // replaces that channel and a close may come ahead of the reply. That is why only the last
        // frame is looked at.
        const auto frames = client.untilReply(client.join("realtime:bad", json::array({binding}), a.accessToken));
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->back().payload["status"], "ok");
        const auto notice = client.next();
        ASSERT_TRUE(notice);
        // The join reply has already said ok, so this notice is the only place where the client
        // learns that no changes will come.
        EXPECT_EQ(notice->payload["extension"], "postgres_changes");
        EXPECT_EQ(notice->payload["status"], "error");
    }
}

TEST_P(Realtime, AccessTokenUpdatesAndExpiry)
{
    const TestUser a = signUpConfirmed(server, "a@example.org");
    PhoenixClient client(server, GetParam());
    const json bindings = ownPasswords(a);
    const std::string joinRef = joinVault(client, a);
    // The helper's expectations do not stop the test, and without a joined channel the waits below
    // would fail in misleading ways.
    ASSERT_FALSE(HasFailure());

    // A fresh token is taken without a reply, and the stream goes on.
    client.push(
        "realtime:vault", "access_token", {{"access_token", tokenExpiringAt(server, a, nowSeconds() + 600)}}, joinRef);
    // The token update has no reply to wait for, so a write is used to show that it was taken: the
    // next change must arrive, and alone.
    insertEntry(a);
    const auto afterRefresh = client.untilChangeOn("realtime:vault");
    ASSERT_TRUE(afterRefresh);
    EXPECT_EQ(afterRefresh->size(), 1u) << "no reply to a token update";

    // An expired one ends the channel with an error, then phx_close.
    client.push(
        "realtime:vault", "access_token", {{"access_token", tokenExpiringAt(server, a, nowSeconds() - 5)}}, joinRef);
    // Exactly two frames, in this order: the error that gives the reason, then the close. A client
    // that acted on the close alone would not know why it lost the channel.
    const auto ended = client.drain();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].event, "system");
    EXPECT_EQ(ended[0].payload["extension"], "system");
    EXPECT_EQ(ended[0].payload["status"], "error");
    EXPECT_NE(ended[0].payload["message"].get<std::string>().find("expired"), std::string::npos);
    EXPECT_EQ(ended[1].event, "phx_close");
    // The original token still works for a new channel: an expired token ends the channel it was
    // sent to, not the session or the socket.
    joinOk(client, "realtime:marker", bindings, a.accessToken);
    insertEntry(a);
    const auto afterEnd = client.untilChangeOn("realtime:marker");
    ASSERT_TRUE(afterEnd);
    EXPECT_EQ(afterEnd->size(), 1u) << "the ended channel receives nothing";

    // A channel whose token runs out while joined is ended the same way, unprompted.
    const std::string shortRef = client.join("realtime:short", bindings, tokenExpiringAt(server, a, nowSeconds() + 2));
    ASSERT_TRUE(client.untilReply(shortRef));
    ASSERT_TRUE(client.next());
    // The token was given about two seconds to live, and nothing is sent in the meantime. The
    // longer wait leaves room for the server to notice the expiry by itself, whenever its check
    // comes round.
    const auto expiry = client.next(std::chrono::seconds(15));
    ASSERT_TRUE(expiry);
    EXPECT_EQ(expiry->event, "system");
    EXPECT_NE(expiry->payload["message"].get<std::string>().find("Token has expired"), std::string::npos);
    const auto close = client.next();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->event, "phx_close");
}

// Token checks read the storage while writes deliver changes to the joined sockets: a
// socket updating its token while the same user writes must never stall either side.
TEST_P(Realtime, TokenUpdatesRacingWritesNeverStall)
{
    const TestUser a = signUpConfirmed(server, "a@example.org");
    PhoenixClient client(server, GetParam());
    const json bindings = ownPasswords(a);
    const std::string joinRef = joinVault(client, a);
    ASSERT_FALSE(HasFailure());

    // Each write must later be seen exactly once on "realtime:vault". The main thread goes round
    // three times as often, 120 times, so that its token checks overlap the writes.
    constexpr int kWrites = 40;
    std::thread writer([&] {
        // The thread has a client of its own, so that the fixture's one is not used from two
        // threads.
        ApiClient writes(server);
        for (int i = 0; i < kWrites; ++i)
            writes.call("POST", "/rest/v1/passwords", kEntry, a.accessToken);
    });
    // Two kinds of token check are mixed here: an update on the joined channel, whose expiry
    // differs each round so that no two tokens are alike, and a fresh join of "realtime:again",
    // which replaces the one before it. No reply is awaited, which lets the requests pile up
    // against the writes.
    for (int i = 0; i < kWrites * 3; ++i) {
        client.push("realtime:vault", "access_token",
            {{"access_token", tokenExpiringAt(server, a, nowSeconds() + 600 + i)}}, joinRef);
        client.push("realtime:again", "phx_join",
            {{"config", {{"postgres_changes", bindings}}}, {"access_token", a.accessToken}}, std::to_string(i));
    }
    // Once the thread is joined every write has been answered, so all that is left is to count
    // what reached the socket.
    writer.join();
    std::size_t changes = 0;
    // Two things end the loop: the heartbeat's reply, or ten seconds without a frame. The second
    // is how a lost change shows, since the count then never reaches 40 and no heartbeat is sent.
    while (const auto frame = client.next(std::chrono::seconds(10))) {
        // The topic has to be compared too, because "realtime:again" follows the same rows and
        // would otherwise be counted as well.
        if (frame->event == "postgres_changes" && frame->topic == "realtime:vault")
            ++changes;
        if (frame->event == "phx_reply" && frame->topic == "phoenix")
            break;
        // The heartbeat goes out only when all changes are in. Frames still arriving before its
        // reply, for instance from the other channel, send further ones, which does no harm as the
        // first reply ends the loop.
        if (changes == kWrites)
            client.push("phoenix", "heartbeat", json::object());
    }
    EXPECT_EQ(changes, std::size_t(kWrites)) << "every write reached the socket";
}

TEST(RealtimeSocket, UpgradeNeedsTheKeyAndAKnownVersion)
{
    ServerProcess server;
    struct Case
    {
        std::string target;
        int status;
    };
    // Each row changes one thing against the accepted request: no key, a wrong key, an unknown
    // version, another path. The status is that of the upgrade request, so the refusals are plain
    // HTTP answers and 101 means the socket opened.
    const Case cases[] = {
        {"/realtime/v1/websocket?vsn=2.0.0", 401},
        {"/realtime/v1/websocket?apikey=wrong&vsn=2.0.0", 401},
        {"/realtime/v1/websocket?apikey=" + server.publishableKey() + "&vsn=9.9.9", 400},
        {"/realtime/v1/websocket?apikey=" + server.publishableKey() + "&vsn=2.0.0", 101},
        {"/realtime/v1/nowhere?apikey=" + server.publishableKey(), 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        WsClient socket(server.port(), c.target);
        EXPECT_EQ(socket.status(), c.status) << socket.refusalBody();
    }
}

// The send queue is capped in frames and in bytes; either cap drops a client that does not read.
class SlowReader : public ::testing::TestWithParam<std::vector<std::string>>
{
};

// Each run lowers just one of the two caps and leaves the other at its default, so it shows which
// one did the dropping.
INSTANTIATE_TEST_SUITE_P(Caps, SlowReader,
    ::testing::Values(std::vector<std::string> {"--realtime-queue-frames", "8"},
        std::vector<std::string> {"--realtime-queue-kib", "512"}),
    [](const auto &info) { return info.index == 0 ? "Frames" : "Bytes"; });

TEST_P(SlowReader, IsDroppedWithoutHoldingOthersBack)
{
    ServerProcess server(GetParam());
    const ApiClient api(server);
    const TestUser a = signUpConfirmed(server, "a@example.org");
    const json bindings = json::array({changesBinding("passwords", "uid=eq." + a.id)});
    PhoenixClient slow(server, "2.0.0", 4096);
    // Nothing takes a frame from the slow client after this until all rows are written, while the
    // fast one is read after every write.
    slow.untilReply(slow.join("realtime:slow", bindings, a.accessToken));
    PhoenixClient fast(server, "2.0.0");
    fast.untilReply(fast.join("realtime:fast", bindings, a.accessToken));
    fast.next();

    // Far more than the slow socket's buffers and queue can hold: about 15 MiB of rows.
    const int rows = 60;
    json big = kEntry;
    // The notes alone are 256 KiB, so two queued rows already use up the 512 KiB cap, and the cap
    // of 8 frames is reached after 2 MiB.
    big["notes"] = std::string(256 * 1024, 'n');
    int received = 0;
    for (int i = 0; i < rows; ++i) {
        ASSERT_EQ(api.call("POST", "/rest/v1/passwords", big, a.accessToken).status, 201);
        // Waiting for the change before the next write keeps the fast client's queue short, as it
        // is under the same caps. It also shows that a stalled neighbour delays neither the write
        // nor the delivery.
        received += fast.untilChangeOn("realtime:fast", std::chrono::seconds(30)) ? 1 : 0;
    }
    EXPECT_EQ(received, rows);
    // Told, with a close frame after what was already on its way, so it reconnects and
    // fetches again instead of missing changes without knowing.
    EXPECT_TRUE(slow.socket().waitForClose(std::chrono::seconds(30)));
    // 1013 is the close code for "try again later", which tells the client that reconnecting is
    // the right answer.
    EXPECT_EQ(slow.socket().closeCode(), 1013) << slow.socket().closeReason();
}

TEST(RealtimeSocket, ASilentSocketIsClosedWithACloseFrame)
{
    ServerProcess server({"--realtime-idle-seconds", "2"});
    const TestUser user = signUpConfirmed(server, "silent@example.org");
    PhoenixClient talking(server, "2.0.0");
    PhoenixClient silent(server, "2.0.0");
    ASSERT_TRUE(silent.untilReply(silent.join("realtime:vault", json::array(), user.accessToken)));
    // The talking one sends a heartbeat more often than the limit, and stays.
    bool closed = false;
    // The wait on the silent socket sets the pace, at most half a second each round, so the
    // talking one sends a heartbeat well within the limit of two seconds. Thirty rounds allow up
    // to about 15 seconds for the close.
    for (int i = 0; i < 30 && !closed; ++i) {
        ASSERT_TRUE(talking.untilReply(talking.push("phoenix", "heartbeat", json::object()))) << "still served";
        // No frame within the wait only means that the socket is quiet, and a frame may still be
        // unread, such as the notice after the join. Both conditions together mean that nothing is
        // left and the connection has ended.
        closed = !silent.next(std::chrono::milliseconds(500)) && silent.socket().closed();
    }
    ASSERT_TRUE(closed);
    // 1001 is the "going away" code, so an idle close can be told apart from the 1013 of a dropped
    // slow reader.
    EXPECT_EQ(silent.socket().closeCode(), 1001) << silent.socket().closeReason();
}

// Gives the payload of the reply, or null when none came. Reading "status" from a null result
// gives null, which fails a comparison with "ok" without crashing.
json replyTo(PhoenixClient &client, const std::string &ref)
{
    const auto frames = client.untilReply(ref);
    return frames ? frames->back().payload : json();
}

TEST(RealtimeSocket, SocketsPerUserAndPerAddressAreCapped)
{
    // The two caps act at different moments. A socket has no user until it joins with a token, so
    // the cap per user shows as a refused join, while the cap per address refuses the upgrade
    // itself.
    ServerProcess server({"--realtime-sockets-per-user", "2", "--realtime-sockets-per-address", "3"});
    const TestUser user = signUpConfirmed(server, "many@example.org");
    const json bindings = json::array({changesBinding("passwords", "uid=eq." + user.id)});
    // Held by pointer so that one client can be closed on its own further down while the others
    // stay connected.
    std::vector<std::unique_ptr<PhoenixClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(std::make_unique<PhoenixClient>(server, "2.0.0"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(replyTo(*clients[i], clients[i]->join("realtime:vault", bindings, user.accessToken))["status"], "ok");
    // Two sockets already count for this user, so the third is refused at the join. The socket
    // itself stays open and is used again below.
    const json refused = replyTo(*clients[2], clients[2]->join("realtime:vault", bindings, user.accessToken));
    EXPECT_EQ(refused["status"], "error");
    EXPECT_EQ(refused["response"]["reason"].get<std::string>().rfind("TooManyConnections", 0), 0u) << refused;
    // Three sockets from this address are open, including the one whose join was refused, so the
    // fourth does not get past the handshake.
    WsClient fourth(server.port(), "/realtime/v1/websocket?apikey=" + server.publishableKey() + "&vsn=2.0.0");
    EXPECT_EQ(fourth.status(), 429) << fourth.refusalBody();

    clients[0].reset(); // gives its place back once the server sees it closed
    json joined;
    // The server learns of the closed socket in its own time, so the join is repeated, with pauses
    // adding up to about five seconds. The value starts as null, which is not "ok", so the first
    // attempt always runs.
    for (int attempt = 0; attempt < 100 && joined["status"] != "ok"; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        joined = replyTo(*clients[2], clients[2]->join("realtime:vault", bindings, user.accessToken));
    }
    EXPECT_EQ(joined["status"], "ok") << joined;
}

// However a session ends, its channels end before the answer that ended it: a row written
// right after reaches the socket's other channels, never the ended one.
enum class SessionEnd { SignOutLocal, PasswordChangeElsewhere, AccountDeleted };
class SessionEnds : public ::testing::TestWithParam<SessionEnd>
{
};
// The ways differ in how far they reach: a local sign-out ends the session that asked for it, a
// password change ends the sessions other than the one making it, and deleting the account ends
// them all.
INSTANTIATE_TEST_SUITE_P(Ways, SessionEnds,
    ::testing::Values(SessionEnd::SignOutLocal, SessionEnd::PasswordChangeElsewhere, SessionEnd::AccountDeleted));

TEST_P(SessionEnds, EndTheSessionsChannelsAtOnce)
{
    ServerProcess server;
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "leaving@example.org");
    // A second session of the same user. Both channels share one socket, so the test can tell
    // whether a session's end closes just its own channel and not the whole connection.
    const std::string otherDevice = signInAgain(server, user);
    PhoenixClient client(server, "2.0.0");
    const json bindings = json::array({changesBinding("passwords", "uid=eq." + user.id)});
    ASSERT_EQ(replyTo(client, client.join("realtime:a-ending", bindings, user.accessToken))["status"], "ok");
    ASSERT_EQ(replyTo(client, client.join("realtime:b-other", bindings, otherDevice))["status"], "ok");
    // With the notices out of the way, the frames collected after the switch can only come from
    // the sessions ending.
    client.drain(); // the subscription notices

    switch (GetParam()) {
    case SessionEnd::SignOutLocal:
        ASSERT_EQ(api.call("POST", "/auth/v1/logout?scope=local", std::string(), user.accessToken).status, 204);
        break;
    case SessionEnd::PasswordChangeElsewhere:
        // The change is made from the other device, so it is the first session that loses its
        // channel, as in the local sign-out.
        ASSERT_EQ(api.call("PUT", "/auth/v1/user", json {{"password", "another horse"}}, otherDevice).status, 200);
        break;
    case SessionEnd::AccountDeleted:
        ASSERT_EQ(api.call("POST", "/functions/v1/delete-account", std::string(), user.accessToken).status, 200);
        break;
    }
    // Told before the answer: what the server queued up to now already ends the channel.
    const auto ended = client.drain();
    std::set<std::string> closed;
    for (const PhoenixFrame &frame : ofEvent(ended, "phx_close"))
        closed.insert(frame.topic);
    const bool allEnd = GetParam() == SessionEnd::AccountDeleted;
    const std::set<std::string> expected = allEnd ? std::set<std::string> {"realtime:a-ending", "realtime:b-other"}
                                                  : std::set<std::string> {"realtime:a-ending"};
    EXPECT_EQ(closed, expected);
    const auto notices = ofEvent(ended, "system");
    // Each ended channel gets one notice with the reason, besides its close.
    ASSERT_EQ(notices.size(), closed.size());
    for (const PhoenixFrame &notice : notices)
        EXPECT_EQ(notice.payload["message"], "The session of this token has ended");
    if (allEnd)
        return; // no session is left to write with

    // Written with the other session's token, because the first session can no longer write.
    ASSERT_EQ(api.call("POST", "/rest/v1/passwords", kEntry, otherDevice).status, 201);
    const auto frames = client.untilChangeOn("realtime:b-other");
    ASSERT_TRUE(frames) << "the other session's channel still streams";
    // A change is queued to every channel of the socket together: anything for the ended
    // channel would be here or in what the server queued before the heartbeat's reply.
    auto seen = *frames;
    const auto rest = client.drain();
    seen.insert(seen.end(), rest.begin(), rest.end());
    // Both channels had the same filter, so the ended one would have matched this row too. Only
    // its end can have kept the change from it.
    for (const PhoenixFrame &frame : ofEvent(seen, "postgres_changes"))
        EXPECT_EQ(frame.topic, "realtime:b-other");
}
} // namespace
