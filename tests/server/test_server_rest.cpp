// The table interface over loopback: PostgREST's reading of queries, Prefer, statuses
// and error codes, for one signed-in user.
#include "security/jwt.h"
#include "support/api_client.h"
#include "support/server_process.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using json = nlohmann::json;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Asks a write to answer with the rows it touched. Without it a POST answers 201 with an empty
// body and a PATCH answers 204, so it is sent wherever a test reads rows back.
const Headers kRepresentation {{"Prefer", "return=representation"}};

// One server and one confirmed user serve the whole suite, and rows stay from one test to the
// next. A test must therefore use provider values of its own, filter by the id it got from
// insertEntry, or compare counts taken before and after, rather than expect an empty table.
class Rest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The server has to be running first: the sign-up goes through it, and the token it yields
        // is what call() sends.
        server = std::make_unique<ServerProcess>();
        owner = std::make_unique<TestUser>(signUpConfirmed(*server, "rest@example.org"));
    }
    static void TearDownTestSuite()
    {
        // Reset in reverse order of creation, so the user is released while the server it was
        // signed up on still exists.
        owner.reset();
        server.reset();
    }

    // Sends one request with the shared user's access token. Tests that need another token go to
    // ApiClient directly.
    HttpResult call(
        const std::string &method, const std::string &target, const std::string &body = {}, Headers headers = {}) const
    {
        return ApiClient(*server).call(method, target, body, owner->accessToken, std::move(headers));
    }
    // Stores one row and returns it with all its columns, the id the server assigned among them.
    // The answer is an array even for a single row, hence at(0).
    json insertEntry(const std::string &provider) const
    {
        const HttpResult result = call("POST", "/rest/v1/passwords?select=*",
            json {{"username", "u"}, {"provider", provider}, {"password", "p"}, {"notes", "n"}, {"category", "c"}}
                .dump(),
            kRepresentation);
        // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns json. If the insert failed, the body printed here explains the
        // exception at(0) may then throw.
        EXPECT_EQ(result.status, 201) << result.body;
        return jsonOf(result).at(0);
    }

    static std::unique_ptr<ServerProcess> server;
    static std::unique_ptr<TestUser> owner;
};
std::unique_ptr<ServerProcess> Rest::server;
std::unique_ptr<TestUser> Rest::owner;

// Keeps the characters a URL may carry unescaped and writes every other byte as % and two
// upper-case hex digits: a comma, byte 0x2C, becomes %2C. It works on bytes, so a multi-byte
// character turns into several escapes.
std::string percentEncode(const std::string &text)
{
    static const char *digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because std::isalnum is undefined for negative values and a negative c >> 4 would
    // index before the digits.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out.push_back(static_cast<char>(c));
        else
            out += {'%', digits[c >> 4], digits[c & 15]};
    }
    return out;
}

// After eq. the rest of the parameter is the value, whatever it contains; inside in.(...) quotes
// group an element and a backslash escapes the next character. Both forms have to find the same
// stored text.
TEST_F(Rest, EqTakesTheValueLiterallyAndInHonoursQuotingAndEscapes)
{
    // Comma, dot, parentheses and quotes each mean something in a filter list, so any parsing of
    // the eq value would break the match.
    const std::string tricky = "a,b.(c)\"d\"";
    const std::string escaped = "back\\slash \"quote\"";
    const json first = insertEntry(tricky);
    const json second = insertEntry(escaped);
    insertEntry("plain");

    const json byEq = jsonOf(call("GET", "/rest/v1/passwords?select=id&provider=eq." + percentEncode(tricky)));
    // The comparison is with the whole array, so a second row with this provider anywhere in the
    // suite would fail it. The inner double braces make an object with one key.
    EXPECT_EQ(byEq, json::array({{{"id", first["id"]}}}));

    const std::string list = "(\"a,b.(c)\\\"d\\\"\",\"back\\\\slash \\\"quote\\\"\")";
    const json byIn
        = jsonOf(call("GET", "/rest/v1/passwords?select=id&order=id.asc&provider=in." + percentEncode(list)));
    // Relies on ids that rise with each insert, since the rows come back by id and not in the
    // order of the list.
    EXPECT_EQ(byIn, json::array({{{"id", first["id"]}}, {{"id", second["id"]}}}));

    // The row stored above is plain without quotes; a server that stripped them here would return
    // it instead of nothing.
    const json quotedLiteral = jsonOf(call("GET", "/rest/v1/passwords?select=id&provider=eq.%22plain%22"));
    EXPECT_EQ(quotedLiteral, json::array()) << "eq.\"x\" means the text with its quotes";
}

// An empty list is a valid filter, not a syntax error, for reads and writes and for text and
// integer columns alike.
TEST_F(Rest, AnEmptyInListMatchesNothingAndItsNegationEverything)
{
    const json row = insertEntry("empty list");
    const std::string id = std::to_string(row["id"].get<int>());
    const auto count = [&](const std::string &filter) {
        const HttpResult result = call("GET", "/rest/v1/passwords?select=id&" + filter);
        EXPECT_EQ(result.status, 200) << filter << ": " << result.body;
        return jsonOf(result).size();
    };
    // The order parameter only fills the place of a filter, so this counts all the user's rows.
    const std::size_t all = count("order=id");
    // With no rows at all the comparisons below would hold whatever the filters did.
    EXPECT_GT(all, 0u);
    EXPECT_EQ(count("notes=in.()"), 0u);
    EXPECT_EQ(count("id=in.()"), 0u);
    EXPECT_EQ(count("notes=not.in.()"), all);
    EXPECT_EQ(count("id=not.in.()"), all);

    // The empty list counts as a filter, so the write is not refused as one without any, and it
    // must then touch no row. Dropping the condition instead would change or delete everything the
    // user has.
    EXPECT_EQ(jsonOf(call("PATCH", "/rest/v1/passwords?id=in.()", json {{"notes", "x"}}.dump(), kRepresentation)),
        json::array());
    EXPECT_EQ(jsonOf(call("DELETE", "/rest/v1/passwords?notes=in.()", {}, kRepresentation)), json::array());
    // The negated list matches every row, so the id filter is what confines this update to the row
    // made above.
    const HttpResult patched = call("PATCH", "/rest/v1/passwords?id=eq." + id + "&notes=not.in.()",
        json {{"notes", "changed"}}.dump(), kRepresentation);
    EXPECT_EQ(jsonOf(patched).size(), 1u) << patched.body;
    // The DELETE with an empty list removed nothing.
    EXPECT_EQ(count("order=id"), all);
}

// Whatever a client puts after an operator, the answer is the client's fault (4xx) or
// rows, never a storage error passed on as 500, on either engine.
TEST_F(Rest, HostileFilterValuesNeverAnswer500)
{
    // Every request below is also tied to this id, so the PATCH and DELETE calls that succeed
    // cannot touch rows of other tests. Once a DELETE has matched, the later requests find no row,
    // which the bounds on the status allow too.
    const std::string id = std::to_string(insertEntry("hostile")["id"].get<int>());
    const char *operators[] = {"eq", "neq", "gt", "gte", "lt", "lte", "is", "in", "not.eq", "not.in", "not.is"};
    // Already percent-encoded where needed. Among them are bytes that are not UTF-8, an overlong
    // form (%C0%AF), an encoded surrogate (%ED%A0%80), a NUL, unbalanced lists, and integers one
    // past either end of the 64-bit range.
    const std::string values[] = {"%FF", "%C0%AF", "%ED%A0%80", "%00", "'", "%22", "%5C", "(", ")", "()", "(,)",
        "(%FF)", "(%22a)", "1e999", "NaN", "-9223372036854775809", "9223372036854775808", "%27%3B%20DROP",
        std::string(4000, '9'), "", "null", "true"};
    const char *columns[] = {"notes", "id", "creato"};
    for (const char *column : columns) {
        for (const char *op : operators) {
            // Three columns, eleven operators, 22 values and three methods make 2178 requests.
            // Only a range of statuses is checked, because one value can be fine for one operator
            // and malformed for another: a lone ( is plain text after eq. but a broken list after
            // in.
            for (const std::string &value : values) {
                const std::string filter = std::string(column) + "=" + op + "." + value;
                for (const char *method : {"GET", "PATCH", "DELETE"}) {
                    const std::string target = "/rest/v1/passwords?id=eq." + id + "&" + filter;
                    // PATCH gets a well-formed body, so a refusal comes from the filter and not
                    // from the body.
                    const HttpResult result
                        = call(method, target, std::string(method) == "PATCH" ? R"({"notes":"hostile"})" : "");
                    EXPECT_LT(result.status, 500) << method << " " << filter << ": " << result.body;
                    EXPECT_GE(result.status, 200) << method << " " << filter;
                }
            }
        }
    }
    // The same for boolean columns. This test stores no preferences row, so the 400 has to come
    // from reading the values, not from comparing them with a row.
    const HttpResult prefs = call("GET", "/rest/v1/preferencies?dark=in.(maybe)&first=is.%FF");
    EXPECT_EQ(prefs.status, 400) << prefs.body;
}

// Covers an insert without Prefer, one that returns its row, and an array of rows in one request.
TEST_F(Rest, InsertAnswersAsPreferAsks)
{
    const json entry {{"username", "u"}, {"provider", "prefer"}, {"password", "p"}, {"notes", "n"}, {"category", "c"}};
    const HttpResult minimal = call("POST", "/rest/v1/passwords", entry.dump());
    EXPECT_EQ(minimal.status, 201);
    EXPECT_EQ(minimal.body, "");

    const HttpResult single = call("POST", "/rest/v1/passwords?select=*", entry.dump(), kRepresentation);
    ASSERT_EQ(single.status, 201) << single.body;
    const json row = jsonOf(single).at(0);
    EXPECT_TRUE(row["id"].is_number_integer());
    // The body names no uid; the server fills it in from the token.
    EXPECT_EQ(row["uid"], owner->id) << "uid defaults to the caller";
    EXPECT_TRUE(row["creato"].is_string());
    // Date, T, time, point and six fraction digits take 10 + 1 + 8 + 1 + 6 = 26 characters, so
    // whatever follows must be exactly the UTC offset. A shorter fraction would shift it and fail,
    // or make substr throw.
    EXPECT_EQ(row["creato"].get<std::string>().substr(26), "+00:00") << row["creato"];

    // The names in columns are quoted (%22), which has to be understood. The objects hold more
    // keys than columns lists, and that must not refuse the insert; select then cuts each returned
    // row to its provider.
    const HttpResult several = call("POST", "/rest/v1/passwords?columns=%22username%22,%22provider%22&select=provider",
        json::array({entry, entry}).dump(), kRepresentation);
    ASSERT_EQ(several.status, 201) << several.body;
    EXPECT_EQ(jsonOf(several), json::array({{{"provider", "prefer"}}, {{"provider", "prefer"}}}));
}

// One row is followed through two updates and two deletes, each step relying on the state the one
// before left.
TEST_F(Rest, UpdateAndDeleteReturnWhatTheyChanged)
{
    const json row = insertEntry("change me");
    const std::string target = "/rest/v1/passwords?id=eq." + std::to_string(row["id"].get<int>());
    const HttpResult updated
        = call("PATCH", target + "&select=id,notes", json {{"notes", "changed"}}.dump(), kRepresentation);
    ASSERT_EQ(updated.status, 200) << updated.body;
    // The returned row carries the value after the update, and only the selected columns.
    EXPECT_EQ(jsonOf(updated), json::array({{{"id", row["id"]}, {"notes", "changed"}}}));
    // With no Prefer the answer is a bare 204; that the value was stored shows in the row the
    // DELETE below returns.
    EXPECT_EQ(call("PATCH", target, json {{"notes", "again"}}.dump()).status, 204);

    const HttpResult deleted = call("DELETE", target + "&select=notes", {}, kRepresentation);
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(jsonOf(deleted), json::array({{{"notes", "again"}}}));
    // Deleting what is already gone is no error: it answers an empty array.
    const HttpResult gone = call("DELETE", target, {}, kRepresentation);
    EXPECT_EQ(jsonOf(gone), json::array());
}

TEST_F(Rest, WritesWithoutAFilterAreRefusedAndChangeNothing)
{
    // Makes sure there is a row that an unfiltered write could have changed.
    insertEntry("keep me");
    const auto count = [&] { return jsonOf(call("GET", "/rest/v1/passwords?select=id")).size(); };
    const std::size_t before = count();
    const HttpResult patch = call("PATCH", "/rest/v1/passwords", json {{"notes", "all"}}.dump());
    EXPECT_EQ(patch.status, 400);
    EXPECT_EQ(jsonOf(patch)["code"], "21000");
    // A select parameter shapes the answer but is no filter, so it does not let the DELETE
    // through.
    const HttpResult remove = call("DELETE", "/rest/v1/passwords?select=id");
    EXPECT_EQ(remove.status, 400);
    EXPECT_EQ(jsonOf(remove)["message"], "DELETE requires a WHERE clause");
    EXPECT_EQ(count(), before);
}

// The user is shared and may own one preferences row, so this must stay the only test of the suite
// that stores one: another would turn the first 201 into a 409.
TEST_F(Rest, ASecondPreferencesRowIsAUniqueViolation)
{
    const json prefs {{"color", "orange"}, {"first", true}, {"dark", true}, {"salt", "c2FsdHNhbHRzYWx0c2FsdA=="}};
    EXPECT_EQ(call("POST", "/rest/v1/preferencies", prefs.dump()).status, 201);
    // Colour and salt differ from the first row, so the owner is all the two have in common.
    const HttpResult second = call("POST", "/rest/v1/preferencies", json {{"color", "blue"}, {"salt", "other"}}.dump());
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(jsonOf(second)["code"], "23505");
    // The first row's salt is still there, so the refused insert neither replaced nor merged
    // anything.
    const json rows = jsonOf(call("GET", "/rest/v1/preferencies?select=salt,first,dark&first=is.true"));
    EXPECT_EQ(rows, json::array({{{"salt", "c2FsdHNhbHRzYWx0c2FsdA=="}, {"first", true}, {"dark", true}}}));
}

// One refused request and the answer expected for it. An empty body and an empty header list mean
// there is nothing extra to send; status and code must both match.
struct BadRequest
{
    const char *name;
    const char *method;
    const char *target;
    const char *body;
    Headers headers;
    int status;
    const char *code;
};

TEST_F(Rest, BadRequestsGetPostgrestErrors)
{
    // Codes starting with PGRST are PostgREST's own, the five-character ones are PostgreSQL's.
    // They separate a query that cannot be parsed from a value that does not fit: id=in.(1,2 lacks
    // its bracket and gets PGRST100, while id=eq.one parses but is no integer and gets 22P02. The
    // PATCH and DELETE cases carry a filter, or the refusal of unfiltered writes would be a rival
    // reason for their 400.
    const BadRequest cases[] = {
        {"unknown filter column", "GET", "/rest/v1/passwords?secret=eq.1", "", {}, 400, "42703"},
        {"unknown select column", "GET", "/rest/v1/passwords?select=id,secret", "", {}, 400, "42703"},
        {"unsupported operator", "GET", "/rest/v1/passwords?id=like.1", "", {}, 400, "PGRST100"},
        {"bad limit", "GET", "/rest/v1/passwords?limit=-1", "", {}, 400, "PGRST100"},
        {"integer filter on text", "GET", "/rest/v1/passwords?id=eq.one", "", {}, 400, "22P02"},
        {"malformed in list", "GET", "/rest/v1/passwords?id=in.(1,2", "", {}, 400, "PGRST100"},
        {"unknown body column", "POST", "/rest/v1/passwords", R"({"secret":"x"})", {}, 400, "PGRST204"},
        {"server-assigned column", "POST", "/rest/v1/passwords", R"({"id":7})", {}, 400, "428C9"},
        {"wrong value type", "POST", "/rest/v1/preferencies", R"({"first":"maybe"})", {}, 400, "22P02"},
        {"malformed JSON", "POST", "/rest/v1/passwords", R"({"notes":)", {}, 400, "PGRST102"},
        // Text cannot hold U+0000: refused, never stored or matched up to the NUL.
        {"NUL in a text value", "POST", "/rest/v1/passwords", R"({"notes":"kept\u0000lost"})", {}, 400, "22P05"},
        {"NUL in a text filter", "DELETE", "/rest/v1/passwords?provider=eq.kept%00lost", "", {}, 400, "22P05"},
        {"not an object", "PATCH", "/rest/v1/passwords?id=eq.1", R"([1])", {}, 400, "PGRST102"},
        {"other schema", "GET", "/rest/v1/passwords", "", {{"Accept-Profile", "private"}}, 406, "PGRST106"},
        {"single object of none", "GET", "/rest/v1/passwords?id=eq.-1", "",
            {{"Accept", "application/vnd.pgrst.object+json"}}, 406, "PGRST116"},
        {"unknown table", "GET", "/rest/v1/secrets", "", {}, 404, "PGRST205"},
        // Text that is not UTF-8 never reaches the storage (PostgreSQL would refuse it late).
        {"non-UTF-8 filter value", "GET", "/rest/v1/passwords?notes=eq.%FF", "", {}, 400, "22021"},
        {"overlong UTF-8 filter value", "GET", "/rest/v1/passwords?notes=gt.%C0%AF", "", {}, 400, "22021"},
        {"non-UTF-8 in list", "GET", "/rest/v1/passwords?notes=in.(%FF)", "", {}, 400, "22021"},
        {"non-UTF-8 update filter", "PATCH", "/rest/v1/passwords?notes=eq.%FF", R"({"notes":"x"})", {}, 400, "22021"},
        {"non-UTF-8 delete filter", "DELETE", "/rest/v1/passwords?notes=not.in.(%FF)", "", {}, 400, "22021"},
        {"non-UTF-8 parameter name", "GET", "/rest/v1/passwords?%FF=eq.1", "", {}, 400, "22021"},
        {"non-UTF-8 order", "GET", "/rest/v1/passwords?order=%FF", "", {}, 400, "22021"},
        {"is.true on a non-boolean column", "GET", "/rest/v1/passwords?id=is.true", "", {}, 400, "42804"},
        {"non-UTF-8 table name", "GET", "/rest/v1/\xff", "", {}, 400, "22021"},
    };
    for (const BadRequest &c : cases) {
        // Adds the case's name to each failure in the loop; EXPECT rather than ASSERT lets the
        // remaining cases run.
        SCOPED_TRACE(c.name);
        const HttpResult result = call(c.method, c.target, c.body, c.headers);
        EXPECT_EQ(result.status, c.status) << result.body;
        const json body = jsonOf(result);
        EXPECT_EQ(body["code"], c.code) << result.body;
        // Clients expect all four keys of an error, so details and hint must be present even when
        // they hold null.
        EXPECT_TRUE(body.contains("details") && body.contains("hint") && body["message"].is_string()) << result.body;
    }
}

// Both tokens are refused with 401, and the code tells why: PGRST303 for one that has expired,
// PGRST301 for one whose signature does not verify.
TEST_F(Rest, TokensThatCannotBeUsedAskTheClientToRefresh)
{
    // Signed with the server's own secret, so the expiry, 1000 seconds after the epoch, is the
    // only thing wrong with it.
    const std::string expired
        = signJwt({{"sub", owner->id}, {"role", "authenticated"}, {"exp", 1000}}, server->jwtSecret());
    const ApiClient api(*server);
    const HttpResult late = api.call("GET", "/rest/v1/passwords", std::string(), expired);
    EXPECT_EQ(late.status, 401);
    EXPECT_EQ(jsonOf(late)["code"], "PGRST303");
    EXPECT_NE(late.headers.at("www-authenticate").find("invalid_token"), std::string::npos);

    // The reverse case: the expiry is far in the future and only the secret is wrong.
    const std::string forged
        = signJwt({{"sub", owner->id}, {"role", "authenticated"}, {"exp", 4102444800}}, "not the secret");
    const HttpResult bad = api.call("GET", "/rest/v1/passwords", std::string(), forged);
    EXPECT_EQ(bad.status, 401);
    EXPECT_EQ(jsonOf(bad)["code"], "PGRST301");
}

TEST_F(Rest, ReadsHonourOrderLimitOffsetAndSingleObject)
{
    for (const char *name : {"o1", "o2", "o3"})
        insertEntry(std::string("order-") + name);
    // Descending order gives o3, o2, o1; offset 1 skips o3 and limit 2 keeps o2 and o1.
    const HttpResult page = call("GET",
        "/rest/v1/"
        "passwords?select=provider&provider=in.(order-o1,order-o2,order-o3)&order=provider.desc&limit=2&offset=1");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(jsonOf(page), json::array({{{"provider", "order-o2"}}, {{"provider", "order-o1"}}}));
    // Positions count from zero and include both ends, so the second and third rows are 1-2. The
    // star means that no total was counted.
    EXPECT_EQ(page.headers.at("content-range"), "1-2/*");

    // This media type asks for the row itself instead of an array, which works only when exactly
    // one row matches; with none the answer is 406.
    const HttpResult one = call("GET", "/rest/v1/passwords?select=provider&provider=eq.order-o3", {},
        {{"Accept", "application/vnd.pgrst.object+json"}});
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(jsonOf(one), json({{"provider", "order-o3"}}));
}
} // namespace
