// Row ownership: user B, and a caller without a session, try every way at user A's rows
// on every table; each attempt finds nothing or is refused, and A's rows stay as they were.
#include "support/api_client.h"
#include "support/owned_table_cases.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

namespace {
using json = nlohmann::json;
// With this header a write answers with the affected rows as a JSON array, so a test can tell
// "matched nothing" (an empty array) from "changed one row". Calls that leave it out can check
// little more than the status.
const std::vector<std::pair<std::string, std::string>> kRepresentation {{"Prefer", "return=representation"}};

// Changing or deleting rows of a table nobody may change, as PostgREST answers a role
// without the grant.
void expectPermissionDenied(const HttpResult &result, bool signedIn)
{
    // The status depends on who asks, 403 with a session and 401 without, while the code stays
    // 42501, the SQLSTATE for insufficient privilege.
    EXPECT_EQ(result.status, signedIn ? 403 : 401) << result.body;
    EXPECT_EQ(jsonOf(result)["code"], "42501");
}

TEST(Authorization, AnotherUserNeitherSeesNorChangesRows)
{
    ServerProcess server;
    const ApiClient api(server);
    const TestUser a = signUpConfirmed(server, "a@example.org");
    const TestUser b = signUpConfirmed(server, "b@example.org");

    // All cases share one server and the same two users. The size check below needs A to own
    // exactly one row in the table, so a table listed twice would fail on its second round.
    for (const OwnedTableCase &c : ownedTableCases()) {
        SCOPED_TRACE(c.table);
        const std::string path = std::string("/rest/v1/") + c.table;
        const HttpResult stored = api.call("POST", path + "?select=*", c.row, a.accessToken, kRepresentation);
        ASSERT_EQ(stored.status, 201) << stored.body;
        const std::string id = std::to_string(jsonOf(stored).at(0)["id"].get<int>());
        const std::string byId = path + "?id=eq." + id;
        const std::string byOwner = path + "?uid=eq." + a.id;
        // Taken before any attempt is made; the last check of the round compares against this
        // snapshot.
        const json before = jsonOf(api.call("GET", path, std::string(), a.accessToken));
        ASSERT_EQ(before.size(), 1u);

        // The empty string stands for the caller without a session, and the expected statuses
        // below are chosen by testing for it.
        for (const std::string &token : {b.accessToken, std::string()}) {
            SCOPED_TRACE(token.empty() ? "anonymous" : "user B");
            EXPECT_EQ(jsonOf(api.call("GET", byId, std::string(), token)), json::array());
            EXPECT_EQ(jsonOf(api.call("GET", byOwner, std::string(), token)), json::array());
            // Where changes are granted, a foreign row is simply not matched by the filter, so the
            // answer is a successful empty array and not an error that would reveal the row
            // exists. Append-only tables refuse the operation itself.
            const HttpResult changed = api.call("PATCH", byId + "&select=*", c.change, token, kRepresentation);
            const HttpResult deleted = api.call("DELETE", byId + "&select=*", std::string(), token, kRepresentation);
            // Sent without the Prefer header, so a delete that matches no rows still answers 204
            // with nothing to parse.
            const HttpResult deletedByOwner = api.call("DELETE", byOwner, std::string(), token);
            if (c.appendOnly) {
                for (const HttpResult &refused : {changed, deleted, deletedByOwner})
                    expectPermissionDenied(refused, !token.empty());
            } else {
                EXPECT_EQ(jsonOf(changed), json::array());
                EXPECT_EQ(jsonOf(deleted), json::array());
                EXPECT_EQ(deletedByOwner.status, 204);
            }

            // Starts from the payload A stored successfully and sets the owner to A, so what is
            // refused is the claimed owner and not a malformed row.
            json forged = c.row;
            forged["uid"] = a.id;
            const HttpResult insertAsA = api.call("POST", path, forged, token);
            EXPECT_EQ(insertAsA.status, token.empty() ? 401 : 403) << insertAsA.body;
            EXPECT_EQ(jsonOf(insertAsA)["code"], "42501");
        }

        // B moving its own row over to A is refused the same way.
        {
            // B really owns this row, so the filter below does match it and the refusal concerns
            // the new uid. On append-only tables the PATCH is refused with the same status and
            // code.
            const HttpResult own = api.call("POST", path + "?select=id", c.row, b.accessToken, kRepresentation);
            ASSERT_EQ(own.status, 201) << own.body;
            const std::string ownId = std::to_string(jsonOf(own).at(0)["id"].get<int>());
            const HttpResult handOver
                = api.call("PATCH", path + "?id=eq." + ownId, json {{"uid", a.id}}, b.accessToken);
            EXPECT_EQ(handOver.status, 403) << handOver.body;
            EXPECT_EQ(jsonOf(handOver)["code"], "42501");
        }

        // Reading the whole table as A catches more than edits: a forged insert or a handed-over
        // row that got through would appear as an extra element.
        EXPECT_EQ(jsonOf(api.call("GET", path, std::string(), a.accessToken)), before) << "A's rows are unchanged";
    }
}
TEST(Authorization, OwnerChangesOwnRowsButNeverAuditLines)
{
    ServerProcess server;
    const ApiClient api(server);
    const TestUser a = signUpConfirmed(server, "a@example.org");

    for (const OwnedTableCase &c : ownedTableCases()) {
        SCOPED_TRACE(c.table);
        const std::string path = std::string("/rest/v1/") + c.table;
        const HttpResult stored = api.call("POST", path + "?select=*", c.row, a.accessToken, kRepresentation);
        ASSERT_EQ(stored.status, 201) << stored.body;
        const std::string byId = path + "?id=eq." + std::to_string(jsonOf(stored).at(0)["id"].get<int>());

        const HttpResult changed = api.call("PATCH", byId + "&select=*", c.change, a.accessToken, kRepresentation);
        // Runs after the PATCH and before any check, because the row must still exist when it is
        // changed. Each call should then report one row.
        const HttpResult deleted
            = api.call("DELETE", byId + "&select=*", std::string(), a.accessToken, kRepresentation);
        if (c.appendOnly) {
            expectPermissionDenied(changed, true);
            expectPermissionDenied(deleted, true);
            // The insert's answer is an array holding the stored row, so it can be compared
            // directly with A's full listing: same content, and no second row.
            EXPECT_EQ(jsonOf(api.call("GET", path, std::string(), a.accessToken)), jsonOf(stored))
                << "the audit line is as written";
        } else {
            EXPECT_EQ(changed.status, 200) << changed.body;
            EXPECT_EQ(jsonOf(changed).size(), 1u);
            EXPECT_EQ(jsonOf(deleted).size(), 1u) << deleted.body;
        }
    }
}
} // namespace
