// The auth service over loopback: error codes and shapes, and the account flows.
#include "security/jwt.h"
#include "store/postgres/postgres_storage.h"
#include "store/sqlite/sqlite_storage.h"
#include "support/api_client.h"
#include "support/server_process.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {
using Headers = std::vector<std::pair<std::string, std::string>>;
using json = nlohmann::json;

std::string uniqueEmail(const std::string &name)
{
    static int counter = 0;
    return name + "-" + std::to_string(++counter) + "@example.org";
}

// The code as a client derives it: "code" (string) in the versioned shape, otherwise
// "error_code".
std::string errorCode(const HttpResult &result)
{
    // In the legacy shape "code" is also present but holds the numeric HTTP status, so the type
    // test decides, not mere presence. With {"code": 400, "error_code": "bad_json"} the first
    // branch is passed over and "bad_json" is returned. An object with neither field gives an
    // empty string, which shows up as a failed comparison.
    const json body = jsonOf(result);
    if (body.contains("code") && body["code"].is_string())
        return body["code"];
    return body.value("error_code", "");
}

// One row of the error table: a request that must fail, with the status and code it must fail
// with. The row does not know which shape is being tested. It gets the headers from the test and
// passes them on, so the same row serves both shapes.
struct ErrorCase
{
    const char *name;
    int status;
    const char *code;
    // Does its own setup, such as creating an account, and returns the answer to its last request,
    // which is the one compared with status and code. Answers to the setup requests are mostly
    // dropped, so a failed setup shows up as an unexpected final answer.
    std::function<HttpResult(const ServerProcess &, const ApiClient &, const Headers &)> request;
};

// The parameter chooses the error shape: false for legacy, true for versioned. The server is
// static, so both runs share one process and whatever accounts, codes and mails earlier rows left
// in it.
class AuthErrors : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        // The 60 seconds are what make the row "second mail within the interval" fail as intended.
        // They also bind the other rows: one that triggers a mail needs an address that has not
        // just been mailed, or it would get 429 instead of its own error.
        server = std::make_unique<ServerProcess>(std::vector<std::string> {"--email-interval-seconds", "60"});
    }
    // Stops the server once the suite has finished, instead of leaving that to the destruction of
    // static objects at process exit.
    static void TearDownTestSuite() { server.reset(); }
    static std::unique_ptr<ServerProcess> server;
};
std::unique_ptr<ServerProcess> AuthErrors::server;

// Returns the raw answer without checking it, because some callers want the sign-up to be refused
// and others use it only to get a code mailed. The account stays unconfirmed until a code is
// verified.
HttpResult signUp(const ApiClient &api, const Headers &headers, const std::string &email, const std::string &password)
{
    return api.call("POST", "/auth/v1/signup", json {{"email", email}, {"password", password}}, {}, headers);
}

// The rows run in this order against one server, so each sets up what it needs and relies on no
// other row. A new row that creates an account or has mail sent should take its address from
// uniqueEmail, since the whole table runs twice.
const ErrorCase kErrorCases[] = {
    {"wrong password", 400, "invalid_credentials",
        [](const ServerProcess &s, const ApiClient &api, const Headers &h) {
            // The account is confirmed, so the password is the one thing wrong with the request.
            // Together with the next row this pins down that a wrong password and an unknown
            // address get the same status and code.
            const TestUser user = signUpConfirmed(s, uniqueEmail("wrong"));
            return api.call("POST", "/auth/v1/token?grant_type=password",
                json {{"email", user.email}, {"password", "not it"}}, {}, h);
        }},
    {"unknown address", 400, "invalid_credentials",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            return api.call("POST", "/auth/v1/token?grant_type=password",
                json {{"email", "nobody@example.org"}, {"password", "whatever"}}, {}, h);
        }},
    {"unconfirmed with the right password", 400, "email_not_confirmed",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            // Signed up but not verified. The password has to be the right one here, so that the
            // missing confirmation is the reason for the refusal.
            const std::string email = uniqueEmail("unconfirmed");
            signUp(api, h, email, "right password");
            return api.call("POST", "/auth/v1/token?grant_type=password",
                json {{"email", email}, {"password", "right password"}}, {}, h);
        }},
    {"wrong one-time code", 403, "otp_invalid",
        [](const ServerProcess &s, const ApiClient &api, const Headers &h) {
            const std::string email = uniqueEmail("otp");
            signUp(api, h, email, "right password");
            // Picks a code that is certain to differ from the mailed one: if 482913 was mailed,
            // 000000 is sent, and if 000000 itself was mailed, 111111 is sent. A fixed wrong code
            // would now and then be the right one and confirm the account.
            const std::string wrong = s.latestCodeFor(email) == "000000" ? "111111" : "000000";
            return api.call(
                "POST", "/auth/v1/verify", json {{"type", "signup"}, {"email", email}, {"token", wrong}}, {}, h);
        }},
    {"used one-time code", 403, "otp_expired",
        [](const ServerProcess &s, const ApiClient &api, const Headers &h) {
            const std::string email = uniqueEmail("used");
            signUp(api, h, email, "right password");
            // The body is built once and sent twice, so the two requests are identical. The first
            // uses the code up and the second finds it spent, which is reported as otp_expired and
            // not as otp_invalid.
            const json verify {{"type", "signup"}, {"email", email}, {"token", s.latestCodeFor(email)}};
            api.call("POST", "/auth/v1/verify", verify, {}, h);
            return api.call("POST", "/auth/v1/verify", verify, {}, h);
        }},
    {"code for an address without one", 403, "otp_expired",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            // No sign-up comes first, so there is no code to compare with. The answer equals the
            // one for a used code, so it does not tell whether the address has ever signed up.
            return api.call("POST", "/auth/v1/verify",
                json {{"type", "signup"}, {"email", uniqueEmail("nobody")}, {"token", "123456"}}, {}, h);
        }},
    {"five-character password", 422, "weak_password",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            return signUp(api, h, uniqueEmail("weak"), "12345");
        }},
    {"73-character password", 400, "validation_failed",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            // Too long is a different error from too short: 400 validation_failed here, against
            // 422 weak_password in the row above.
            return signUp(api, h, uniqueEmail("long"), std::string(73, 'x'));
        }},
    {"resend of type email", 400, "validation_failed",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            // The type "email" is refused for a resend although verify accepts it for a sign-up
            // code, as ACodeIsVoidAfterTooManyWrongGuessesAndAfterUse shows.
            return api.call(
                "POST", "/auth/v1/resend", json {{"type", "email"}, {"email", uniqueEmail("resend")}}, {}, h);
        }},
    {"second mail within the interval", 429, "over_email_send_rate_limit",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            // The sign-up itself sends the first mail and starts the interval, so a single resend
            // right after it is already the second mail.
            const std::string email = uniqueEmail("again");
            signUp(api, h, email, "right password");
            return api.call("POST", "/auth/v1/resend", json {{"type", "signup"}, {"email", email}}, {}, h);
        }},
    {"same password", 422, "same_password",
        [](const ServerProcess &s, const ApiClient &api, const Headers &h) {
            const TestUser user = signUpConfirmed(s, uniqueEmail("same"));
            return api.call("PUT", "/auth/v1/user", json {{"password", user.password}}, user.accessToken, h);
        }},
    {"user after sign-out", 403, "session_not_found",
        [](const ServerProcess &s, const ApiClient &api, const Headers &h) {
            // The access token is the same before and after the sign-out and has not expired. The
            // refusal therefore has to come from looking up its session, not from checking the
            // token alone.
            const TestUser user = signUpConfirmed(s, uniqueEmail("logout"));
            api.call("POST", "/auth/v1/logout", std::string(), user.accessToken, h);
            return api.call("GET", "/auth/v1/user", std::string(), user.accessToken, h);
        }},
    {"expired access token", 403, "bad_jwt",
        [](const ServerProcess &s, const ApiClient &api, const Headers &h) {
            const TestUser user = signUpConfirmed(s, uniqueEmail("expired"));
            // Signed with the server's own secret, so the signature holds and the expiry is what
            // is wrong. The value 1000 counts seconds from the start of 1970, which puts the
            // expiry less than seventeen minutes into that year.
            const std::string expired
                = signJwt({{"sub", user.id}, {"role", "authenticated"}, {"exp", 1000}}, s.jwtSecret());
            return api.call("GET", "/auth/v1/user", std::string(), expired, h);
        }},
    {"no bearer token", 401, "no_authorization",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            return api.call("GET", "/auth/v1/user", std::string(), {}, h);
        }},
    {"body that is not JSON", 400, "bad_json",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            // The text breaks off after the first key, so parsing fails before any field can be
            // looked at. That is why the answer is bad_json and not a complaint about a missing
            // address or password.
            return api.call("POST", "/auth/v1/signup", std::string("{\"email\":"), {}, h);
        }},
    {"unknown refresh token", 400, "refresh_token_not_found",
        [](const ServerProcess &, const ApiClient &api, const Headers &h) {
            return api.call("POST", "/auth/v1/token?grant_type=refresh_token",
                json {{"refresh_token", std::string(80, 'A')}}, {}, h);
        }},
};

// Runs the whole table in one shape. The checks are EXPECT, not ASSERT, so a failing row is
// reported and the remaining rows still run; the trace adds the row's name to each failure.
TEST_P(AuthErrors, EachFailureCarriesItsCodeInTheAskedShape)
{
    const bool versioned = GetParam();
    // The header alone selects the shape. Without it the server answers in the legacy one.
    const Headers headers = versioned ? Headers {{"X-Supabase-Api-Version", "2024-01-01"}} : Headers {};
    const ApiClient api(*server);
    for (const ErrorCase &c : kErrorCases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = c.request(*server, api, headers);
        EXPECT_EQ(result.status, c.status) << result.body;
        EXPECT_EQ(errorCode(result), c.code) << result.body;
        const json body = jsonOf(result);
        // The shapes differ in two fields. For a wrong one-time code the versioned body has
        // "code": "otp_invalid" and a "message", while the legacy body has "code": 403 and a
        // "msg". The versioned answer also repeats the version that was asked for in a header.
        if (versioned) {
            EXPECT_TRUE(body["code"].is_string()) << result.body;
            EXPECT_TRUE(body["message"].is_string()) << result.body;
            EXPECT_EQ(result.headers.at("x-supabase-api-version"), "2024-01-01");
        } else {
            EXPECT_EQ(body["code"], c.status) << result.body;
            EXPECT_TRUE(body["msg"].is_string()) << result.body;
        }
        const bool weak = std::string(c.code) == "weak_password";
        // The code is also expected in a header, in both shapes, except for a weak password in the
        // versioned shape, which is left out of this check. The count test comes first because
        // at() throws on a missing key; a missing header is compared as an empty string and fails
        // as an ordinary mismatch.
        if (!(versioned && weak)) {
            EXPECT_EQ(result.headers.count("x-sb-error-code") ? result.headers.at("x-sb-error-code") : "", c.code);
        }
        // This error has an extra object listing what is wrong with the password, and it is the
        // same in both shapes.
        if (weak) {
            EXPECT_EQ(body["weak_password"]["reasons"], json::array({"length"}));
        }
    }
}

// The name generator replaces the default index suffixes 0 and 1, so a failure reads as Legacy or
// Versioned.
INSTANTIATE_TEST_SUITE_P(BothShapes, AuthErrors, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "Versioned" : "Legacy"; });

// GoogleTest builds a new fixture object for each test, so every test here has its own server
// process. That costs a start per test but lets the tests use fixed addresses and change accounts
// without regard to one another.
class AuthFlows : public ::testing::Test
{
protected:
    ServerProcess server;
    // Declared after the server because it is built from it. Members are constructed in order of
    // declaration and destroyed in reverse, so the client does not outlive the server it talks to.
    ApiClient api {server};

    // Hands back the whole answer and not just the new token, since several tests expect the
    // refresh to be refused and read its status or error code.
    HttpResult refresh(const std::string &token) const
    {
        return api.call("POST", "/auth/v1/token?grant_type=refresh_token", json {{"refresh_token", token}});
    }
    HttpResult signIn(const std::string &email, const std::string &password) const
    {
        return api.call("POST", "/auth/v1/token?grant_type=password", json {{"email", email}, {"password", password}});
    }
};

TEST_F(AuthFlows, SignUpOfAConfirmedAddressLooksNewAndSendsNothing)
{
    const TestUser user = signUpConfirmed(server, "taken@example.org");
    const std::string codeBefore = server.latestCodeFor(user.email);
    // The address differs from the registered one only in upper and lower case, so this also
    // checks that both spellings mean the same account.
    const HttpResult again = api.call("POST", "/auth/v1/signup",
        json {{"email", "Taken@Example.org"}, {"password", "another one"}, {"data", {{"displayName", "X"}}}});
    ASSERT_EQ(again.status, 200) << again.body;
    const json body = jsonOf(again);
    // The answer is 200 and echoes the data sent, but it has no identities and an id that is not
    // the real account's. Clients can read the empty list as "already registered", while the real
    // id stays undisclosed.
    EXPECT_EQ(body["identities"], json::array());
    EXPECT_NE(body["id"], user.id);
    EXPECT_EQ(body["user_metadata"]["displayName"], "X");
    // latestCodeFor still gives the code from the original sign-up, which shows that no newer one
    // was mailed to the address.
    EXPECT_EQ(server.latestCodeFor(user.email), codeBefore);
    EXPECT_EQ(signIn(user.email, user.password).status, 200) << "the real account is untouched";
}

// Someone signs an address up before its owner does: the owner's later sign-up, whose
// mailed code is the one verified, sets the password; the first one's reveals nothing.
TEST_F(AuthFlows, TheSignUpWhoseCodeIsVerifiedSetsThePassword)
{
    const std::string email = "twice@example.org";
    const HttpResult first = api.call("POST", "/auth/v1/signup",
        json {{"email", email}, {"password", "squatter password"}, {"data", {{"displayName", "Squatter"}}}});
    ASSERT_EQ(first.status, 200) << first.body;
    const HttpResult second = api.call(
        "POST", "/auth/v1/signup", json {{"email", email}, {"password", "owner password"}, {"data", json::object()}});
    ASSERT_EQ(second.status, 200) << second.body;
    const json answer = jsonOf(second);
    EXPECT_EQ(answer["identities"].size(), 1u) << "shaped as a new sign-up";
    // The second answer carries an id and a creation time of its own, though there is one account.
    // If the first sign-up returned id A, the second returns some other id, and verifying the code
    // below yields A again. The caller thus cannot tell that someone signed up earlier.
    EXPECT_NE(answer["id"], jsonOf(first)["id"]);
    EXPECT_NE(answer["created_at"], jsonOf(first)["created_at"]);
    EXPECT_EQ(answer["user_metadata"], json::object());

    const HttpResult verify = api.call(
        "POST", "/auth/v1/verify", json {{"type", "signup"}, {"email", email}, {"token", server.latestCodeFor(email)}});
    ASSERT_EQ(verify.status, 200) << verify.body;
    EXPECT_EQ(jsonOf(verify)["user"]["id"], jsonOf(first)["id"]) << "the one account, now confirmed";
    EXPECT_FALSE(jsonOf(verify)["user"]["user_metadata"].contains("displayName")) << "the owner's data, not the first";
    EXPECT_EQ(signIn(email, "owner password").status, 200);
    EXPECT_EQ(signIn(email, "squatter password").status, 400);
}

// The owner, signed up after someone else, asks for the code again: the resent code still
// belongs to the owner's sign-up, password and data.
TEST_F(AuthFlows, AResentCodeBelongsToTheLatestSignUp)
{
    const std::string email = "resent@example.org";
    // The order of the pairs matters: the owner has to come last, because the resent code must
    // stand for the latest sign-up. The differing names and passwords show afterwards whose data
    // was kept.
    for (const auto &[password, name] : {std::pair {"squatter password", "Squatter"}, {"owner password", "Owner"}}) {
        const HttpResult signUp = api.call("POST", "/auth/v1/signup",
            json {{"email", email}, {"password", password}, {"data", {{"displayName", name}}}});
        ASSERT_EQ(signUp.status, 200) << signUp.body;
    }
    const HttpResult resend = api.call("POST", "/auth/v1/resend", json {{"type", "signup"}, {"email", email}});
    ASSERT_EQ(resend.status, 200) << resend.body;

    const HttpResult verify = api.call(
        "POST", "/auth/v1/verify", json {{"type", "signup"}, {"email", email}, {"token", server.latestCodeFor(email)}});
    ASSERT_EQ(verify.status, 200) << verify.body;
    EXPECT_EQ(jsonOf(verify)["user"]["user_metadata"]["displayName"], "Owner");
    EXPECT_EQ(signIn(email, "owner password").status, 200);
    EXPECT_EQ(signIn(email, "squatter password").status, 400);
}

// Where an address has no account (or, in sign-up, a confirmed one), the answer costs the
// same storage work as where it has: the code is written, on the reserved account nobody
// can sign in as, and mailed to no one. So the time an answer takes does not tell.
TEST_F(AuthFlows, AnAddressWithoutAnAccountCostsTheSameWork)
{
    const TestUser known = signUpConfirmed(server, "known@example.org");
    // Opens the server's own database a second time, whichever kind it uses. The test has to look
    // there because the HTTP answers are meant to be alike and cannot show whether the code was
    // written.
    const std::unique_ptr<Storage> storage = server.databaseUrl().empty()
        ? std::unique_ptr<Storage>(std::make_unique<SqliteStorage>(server.dataDir() + "/velandra.sqlite3"))
        : std::make_unique<PostgresStorage>(server.databaseUrl(), 1);
    // Reads when a code was last written to the reserved account. Sign-up and recovery codes have
    // separate timestamps, hence the purpose. The result is empty if the account or the timestamp
    // does not exist yet, and the callers turn that into 0 so that a first write counts as later.
    const auto reservedSentAt = [&](CodePurpose purpose) {
        const auto reserved = storage->users.byId("00000000-0000-0000-0000-000000000000");
        return reserved ? (purpose == CodePurpose::Signup ? reserved->confirmationSentAt : reserved->recoverySentAt)
                        : std::nullopt;
    };
    struct Case
    {
        const char *path;
        json body;
        CodePurpose purpose;
    };
    // The last two rows use an address that has an account, but a confirmed one. There is nothing
    // left to confirm, so their work goes to the reserved account just as it does for an unknown
    // address.
    const Case cases[] = {
        {"/auth/v1/recover", {{"email", "nobody@example.org"}}, CodePurpose::Recovery},
        {"/auth/v1/resend", {{"type", "signup"}, {"email", "nobody@example.org"}}, CodePurpose::Signup},
        {"/auth/v1/resend", {{"type", "signup"}, {"email", known.email}}, CodePurpose::Signup},
        {"/auth/v1/signup", {{"email", known.email}, {"password", "another password"}}, CodePurpose::Signup},
    };
    for (const Case &c : cases) {
        // Read again for every case because the last three share the sign-up timestamp. Each must
        // move it past the value its predecessor left; comparing with one value taken before the
        // loop would let a single write satisfy all three.
        const auto before = reservedSentAt(c.purpose).value_or(0);
        const HttpResult answer = api.call("POST", c.path, c.body);
        ASSERT_EQ(answer.status, 200) << c.path << ": " << answer.body;
        EXPECT_GT(reservedSentAt(c.purpose).value_or(0), before) << c.path << " " << c.body.dump();
    }
    EXPECT_EQ(server.latestCodeFor("nobody@example.org"), "") << "nothing is mailed";
    EXPECT_EQ(signIn("", "").status, 400);
}

TEST_F(AuthFlows, ConfirmedSessionHasTheUsualClaimsAndUser)
{
    const TestUser user = signUpConfirmed(server, "claims@example.org");
    const JwtCheck check = verifyJwt(user.accessToken, server.jwtSecret(), 0);
    // Has to be ASSERT: the next line dereferences the claims, which are there only if the token
    // was accepted.
    ASSERT_TRUE(check.claims);
    const json &claims = *check.claims;
    EXPECT_EQ(claims["aud"], "authenticated");
    EXPECT_EQ(claims["role"], "authenticated");
    EXPECT_EQ(claims["sub"], user.id);
    EXPECT_EQ(claims["email"], "claims@example.org");
    EXPECT_TRUE(claims["session_id"].is_string());
    // The session comes from confirming the sign-up with a mailed code, so the recorded method is
    // otp and not a password. The display name checked below is not set in this test; it is what
    // signUpConfirmed registers.
    EXPECT_EQ(claims["amr"][0]["method"], "otp");
    EXPECT_EQ(claims["user_metadata"]["displayName"], "Test");
    const json me = jsonOf(api.call("GET", "/auth/v1/user", std::string(), user.accessToken));
    EXPECT_EQ(me["id"], user.id);
    EXPECT_TRUE(me["email_confirmed_at"].is_string());
    EXPECT_EQ(me["user_metadata"]["email_verified"], true);
}

// Calling the sign-up's token rt0, the chain is rt0 to rt1, rt1 to rt2, rt2 to rt3. Along the way
// rt0 is sent again and yields rt1, and at the end rt1 is sent again and yields rt3. A repeated
// token thus leads to the current one and does not start a second branch.
TEST_F(AuthFlows, RefreshRotatesAndForgivesOnlyALostAnswer)
{
    const TestUser user = signUpConfirmed(server, "rotate@example.org");
    const HttpResult first = refresh(user.refreshToken);
    ASSERT_EQ(first.status, 200) << first.body;
    const std::string rt1 = jsonOf(first)["refresh_token"];
    EXPECT_NE(rt1, user.refreshToken);

    // The client never saw rt1: its previous token yields the current one, nothing new.
    const HttpResult lost = refresh(user.refreshToken);
    ASSERT_EQ(lost.status, 200) << lost.body;
    EXPECT_EQ(jsonOf(lost)["refresh_token"], rt1);

    const std::string rt2 = jsonOf(refresh(rt1))["refresh_token"];
    const std::string rt3 = jsonOf(refresh(rt2))["refresh_token"];
    // Makes sure the last comparison is between real tokens, since two empty strings would also be
    // equal.
    ASSERT_FALSE(rt3.empty());
    // rt1 is two steps back, but was rotated only moments ago: within the reuse interval.
    EXPECT_EQ(jsonOf(refresh(rt1))["refresh_token"], rt3);
}

TEST(AuthReuse, AnOldTokenOutsideTheIntervalEndsTheSession)
{
    // With an interval of zero no time is left in which an older token is forgiven, so the test
    // need not wait for one to pass.
    ServerProcess server({"--refresh-reuse-seconds", "0"});
    const ApiClient api(server);
    const TestUser user = signUpConfirmed(server, "reuse@example.org");
    const auto refresh = [&](const std::string &token) {
        return api.call("POST", "/auth/v1/token?grant_type=refresh_token", json {{"refresh_token", token}});
    };
    // Two rotations put the original token two steps behind rt2. A single one would leave it as
    // the direct predecessor, which is the lost-answer case that
    // RefreshRotatesAndForgivesOnlyALostAnswer expects to be forgiven.
    const std::string rt1 = jsonOf(refresh(user.refreshToken))["refresh_token"];
    const std::string rt2 = jsonOf(refresh(rt1))["refresh_token"];
    const HttpResult reused = refresh(user.refreshToken);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(jsonOf(reused)["error_code"], "refresh_token_already_used");
    // The reuse also ends what was valid until then: rt2, the newest token, is no longer found,
    // and the access token from the sign-up is refused although it has not expired.
    EXPECT_EQ(jsonOf(refresh(rt2))["error_code"], "refresh_token_not_found") << "the whole chain is revoked";
    EXPECT_EQ(api.call("GET", "/auth/v1/user", std::string(), user.accessToken).status, 403);
}

TEST_F(AuthFlows, PasswordChangeEndsOtherSessionsOnly)
{
    const TestUser user = signUpConfirmed(server, "change@example.org", "old password");
    // A second session of the same account, opened before the change. The one from signUpConfirmed
    // makes the change and must survive it; this one must lose both its refresh token and its
    // access token.
    const json other = jsonOf(signIn(user.email, "old password"));
    const HttpResult changed = api.call("PUT", "/auth/v1/user", json {{"password", "new password"}}, user.accessToken);
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(jsonOf(refresh(other["refresh_token"]))["error_code"], "refresh_token_not_found");
    EXPECT_EQ(api.call("GET", "/auth/v1/user", std::string(), other["access_token"]).status, 403);
    EXPECT_EQ(api.call("GET", "/auth/v1/user", std::string(), user.accessToken).status, 200);
    EXPECT_EQ(refresh(user.refreshToken).status, 200);
    EXPECT_EQ(signIn(user.email, "old password").status, 400);
    EXPECT_EQ(signIn(user.email, "new password").status, 200);
}

TEST_F(AuthFlows, RecoveryByCodeSignsInAndAllowsANewPassword)
{
    const TestUser user = signUpConfirmed(server, "forgot@example.org", "lost password");
    ASSERT_EQ(api.call("POST", "/auth/v1/recover", json {{"email", user.email}}).status, 200);
    // An address without an account gets the same 200, so the answer does not show who is
    // registered.
    EXPECT_EQ(api.call("POST", "/auth/v1/recover", json {{"email", "nobody@example.org"}}).status, 200);
    const HttpResult verified = api.call("POST", "/auth/v1/verify",
        json {{"type", "recovery"}, {"email", user.email}, {"token", server.latestCodeFor(user.email)}});
    ASSERT_EQ(verified.status, 200) << verified.body;
    // Verifying a recovery code returns a full session. Its access token is enough to set a new
    // password, and the old one is not asked for.
    const std::string token = jsonOf(verified)["access_token"];
    ASSERT_EQ(api.call("PUT", "/auth/v1/user", json {{"password", "found password"}}, token).status, 200);
    EXPECT_EQ(signIn(user.email, "found password").status, 200);
}

TEST_F(AuthFlows, ACodeIsVoidAfterTooManyWrongGuessesAndAfterUse)
{
    const std::string email = "guess@example.org";
    api.call("POST", "/auth/v1/signup", json {{"email", email}, {"password", "right password"}});
    const std::string code = server.latestCodeFor(email);
    const std::string wrong = code == "000000" ? "111111" : "000000";
    // Thirty wrong guesses at once: exactly five count, the rest find the code used up.
    std::vector<std::thread> guessers;
    // Guards the map the threads count into. Its keys join status and code, as in "403
    // otp_invalid", so the outcome can be compared as one value whatever order the answers arrive
    // in.
    std::mutex mutex;
    std::map<std::string, int> answers;
    for (int i = 0; i < 30; ++i)
        guessers.emplace_back([&] {
            const HttpResult result
                = api.call("POST", "/auth/v1/verify", json {{"type", "signup"}, {"email", email}, {"token", wrong}});
            std::lock_guard lock(mutex);
            ++answers[std::to_string(result.status) + " " + jsonOf(result).value("error_code", "")];
        });
    // Joining comes before the map is read and before the locals captured by reference go out of
    // scope.
    for (std::thread &guesser : guessers)
        guesser.join();
    // Five and twenty-five add up to the thirty guesses. The exact split tests that the server
    // counts atomically: if two requests could read the same count before either wrote it back,
    // more than five would be told otp_invalid.
    EXPECT_EQ(answers, (std::map<std::string, int> {{"403 otp_invalid", 5}, {"403 otp_expired", 25}}));
    // The right code, sent after the five counted guesses, is void as well.
    EXPECT_EQ(jsonOf(api.call("POST", "/auth/v1/verify", json {{"type", "signup"}, {"email", email}, {"token", code}}))
                  .value("error_code", ""),
        "otp_expired");

    // A resend brings a usable code again. It is verified once under the type "email", which also
    // covers a sign-up code, and then fails under "signup" because it has been used.
    api.call("POST", "/auth/v1/resend", json {{"type", "signup"}, {"email", email}});
    const std::string fresh = server.latestCodeFor(email);
    EXPECT_EQ(
        api.call("POST", "/auth/v1/verify", json {{"type", "email"}, {"email", email}, {"token", fresh}}).status, 200);
    EXPECT_EQ(
        api.call("POST", "/auth/v1/verify", json {{"type", "signup"}, {"email", email}, {"token", fresh}}).status, 403);
}

// A new code does not bring new guesses: the address has one budget across all its codes.
// Past it, even the right code is refused until the window ends, on every instance, and
// the owner is told once.
TEST(AuthGuessBudget, WrongGuessesAcrossCodesSpendOneBudgetAndWarnTheOwnerOnce)
{
    // Three is below the five wrong guesses that void a single code, so the refusals below come
    // from the budget of the address and not from the limit on one code.
    ServerProcess server({"--code-guesses-per-address", "3"});
    const ApiClient api(server);
    const std::string email = "target@example.org";
    ASSERT_EQ(api.call("POST", "/auth/v1/signup", json {{"email", email}, {"password", "right password"}}).status, 200);
    // Takes the client as a parameter so that the same guess can also be sent through a second
    // instance at the end.
    const auto guess = [&](const ApiClient &via, const std::string &token) {
        const HttpResult result
            = via.call("POST", "/auth/v1/verify", json {{"type", "signup"}, {"email", email}, {"token", token}});
        return std::to_string(result.status) + " " + jsonOf(result).value("error_code", "");
    };
    const auto wrongFor = [](const std::string &code) { return code == "000000" ? "111111" : "000000"; };
    EXPECT_EQ(guess(api, wrongFor(server.latestCodeFor(email))), "403 otp_invalid");
    EXPECT_EQ(guess(api, wrongFor(server.latestCodeFor(email))), "403 otp_invalid");
    // Two wrong guesses are spent by now. If the resent code started a new count, the right code
    // would still be accepted after one more wrong guess; with a single budget that guess is the
    // third and uses it up.
    ASSERT_EQ(api.call("POST", "/auth/v1/resend", json {{"type", "signup"}, {"email", email}}).status, 200);
    const std::string code = server.latestCodeFor(email);
    EXPECT_EQ(guess(api, wrongFor(code)), "403 otp_invalid") << "the third wrong guess, on a fresh code";
    EXPECT_EQ(guess(api, code), "429 over_request_rate_limit") << "past the budget even the right code waits";
    EXPECT_EQ(guess(api, wrongFor(code)), "429 over_request_rate_limit");

    std::vector<std::string> warnings;
    // The mailbox also holds the sign-up and resend mails, so the warning is picked out by its
    // subject. Including the line end makes the subject match up to its last character.
    for (const std::string &mail : server.mailsTo(email)) {
        if (mail.find("Subject: Tentativi sui codici del tuo account Velandra\r\n") != std::string::npos)
            warnings.push_back(mail);
    }
    ASSERT_EQ(warnings.size(), 1u) << "one warning, however many guesses follow";
    EXPECT_NE(warnings.front().find("codici sbagliati"), std::string::npos);

    // Another address keeps its own budget.
    const TestUser other = signUpConfirmed(server, "bystander@example.org");
    EXPECT_FALSE(other.accessToken.empty());
    // Counted in the database: another instance refuses as well.
    if (!server.databaseUrl().empty()) {
        // Declared before the second instance, so the directory is removed after that instance has
        // stopped. The check needs a database both processes can reach and is skipped when the
        // server runs without a database URL.
        TempDir secondData;
        const auto two = secondInstance(server, secondData, {"--code-guesses-per-address", "3"});
        EXPECT_EQ(guess(ApiClient(*two), code), "429 over_request_rate_limit");
    }
}

// The interval between two mails holds for every address alike, with an account or
// without: the second request of each pair gets the same answer.
TEST(AuthMailInterval, TheSameForKnownAndUnknownAddresses)
{
    ServerProcess server({"--email-interval-seconds", "60"});
    const ApiClient api(server);
    // The sign-up has just sent this address a mail, yet its first recovery request below must
    // still be answered with 200.
    const TestUser known = signUpConfirmed(server, "known@example.org");
    ASSERT_FALSE(known.accessToken.empty());
    struct Case
    {
        const char *name;
        const char *firstPath;
        json first;
        const char *secondPath;
        json second;
    };
    const json pendingSignUp {{"email", "pending@example.org"}, {"password", "right password"}};
    // Each row is a request that is accepted and one that comes too soon. The unknown address
    // appears under recovery and again under resend, and the first resend must still pass, so a
    // recovery request does not hold up a sign-up mail.
    const Case cases[] = {
        {"recovery, known address", "/auth/v1/recover", {{"email", known.email}}, "/auth/v1/recover",
            {{"email", known.email}}},
        {"recovery, unknown address", "/auth/v1/recover", {{"email", "nobody@example.org"}}, "/auth/v1/recover",
            {{"email", "nobody@example.org"}}},
        {"resend, address waiting for confirmation", "/auth/v1/signup", pendingSignUp, "/auth/v1/resend",
            {{"type", "signup"}, {"email", "pending@example.org"}}},
        {"resend, unknown address", "/auth/v1/resend", {{"type", "signup"}, {"email", "nobody@example.org"}},
            "/auth/v1/resend", {{"type", "signup"}, {"email", "nobody@example.org"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(api.call("POST", c.firstPath, c.first).status, 200);
        const HttpResult again = api.call("POST", c.secondPath, c.second);
        EXPECT_EQ(again.status, 429) << again.body;
        EXPECT_EQ(jsonOf(again)["error_code"], "over_email_send_rate_limit");
        // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
        // The rest of the message, after the fixed words, is left unchecked.
        EXPECT_EQ(
            jsonOf(again)["msg"].get<std::string>().rfind("For security purposes, you can only request this after ", 0),
            0u);
    }
}

TEST_F(AuthFlows, MetadataMergesShallowlyAndNullRemovesAKey)
{
    const TestUser user = signUpConfirmed(server, "meta@example.org");
    // Sets one key that must stay and one that is removed next. The second update sends only
    // {"extra": null}, after which displayName is still "Bea" and extra is gone altogether instead
    // of being stored as null.
    api.call("PUT", "/auth/v1/user", json {{"data", {{"displayName", "Bea"}, {"extra", 1}}}}, user.accessToken);
    const HttpResult updated
        = api.call("PUT", "/auth/v1/user", json {{"data", {{"extra", nullptr}}}}, user.accessToken);
    ASSERT_EQ(updated.status, 200);
    const json metadata = jsonOf(updated)["user_metadata"];
    EXPECT_EQ(metadata["displayName"], "Bea");
    EXPECT_FALSE(metadata.contains("extra"));
}

TEST_F(AuthFlows, LogoutScopes)
{
    const TestUser user = signUpConfirmed(server, "scopes@example.org");
    const json second = jsonOf(signIn(user.email, user.password));
    // An unknown scope must be refused without ending anything; the next line relies on this, as
    // it uses the same session. The plain logout comes last because it ends the session whose
    // token all these requests carry.
    EXPECT_EQ(api.call("POST", "/auth/v1/logout?scope=sideways", std::string(), user.accessToken).status, 400);
    EXPECT_EQ(api.call("POST", "/auth/v1/logout?scope=others", std::string(), user.accessToken).status, 204);
    EXPECT_EQ(api.call("GET", "/auth/v1/user", std::string(), second["access_token"]).status, 403);
    EXPECT_EQ(api.call("GET", "/auth/v1/user", std::string(), user.accessToken).status, 200);
    EXPECT_EQ(api.call("POST", "/auth/v1/logout", std::string(), user.accessToken).status, 204);
    EXPECT_EQ(api.call("GET", "/auth/v1/user", std::string(), user.accessToken).status, 403);
}

// Who may sign up, as supabase-js sees the refusal: the hosted service's answer when sign-ups
// are off (422 signup_disabled), whatever the address, and nothing else changes.
TEST(AuthSignupPolicy, OnlyTheAllowedAddressesCreateAccounts)
{
    const struct
    {
        std::vector<std::string> args;
        std::string email;
        bool allowed;
    } cases[] = {
        {{"--signups", "closed"}, "anyone@example.org", false},
        {{"--signups", "domains", "--signup-domains", "a.org,B.ORG"}, "anna@a.org", true},
        {{"--signups", "domains", "--signup-domains", "a.org,B.ORG"}, "Bruno@b.org", true},
        {{"--signups", "domains", "--signup-domains", "a.org,B.ORG"}, "carla@mail.a.org", false},
        {{"--signups", "domains", "--signup-domains", "a.org,B.ORG"}, "dario@a.org.evil.net", false},
        {{"--signups", "domains", "--signup-domains", "a.org,B.ORG"}, "elena@evila.org", false},
        {{"--signups", "open"}, "franco@example.org", true},
    };
    for (const auto &c : cases) {
        // The policy is given on the command line, so every case needs a server of its own, which
        // stops at the end of its pass through the loop.
        const ServerProcess server(c.args);
        const ApiClient api(server);
        const HttpResult answer = signUp(api, {}, c.email, "a long account password");
        EXPECT_EQ(answer.status, c.allowed ? 200 : 422) << c.email << " " << answer.body;
        if (!c.allowed) {
            EXPECT_EQ(errorCode(answer), "signup_disabled") << c.email;
        }
    }
}

TEST(AuthSignupPolicy, ClosingSignUpsKeepsTheAccountsThatExist)
{
    // Outlives both servers, which run one after the other on the same data. The inner block stops
    // the first before the second opens the directory; the user is declared outside it because its
    // password is needed later.
    const TempDir dataDir;
    TestUser user;
    {
        const ServerProcess open({"--data-dir", dataDir.path()});
        user = signUpConfirmed(open, uniqueEmail("existing"));
    }
    const ServerProcess closed({"--data-dir", dataDir.path(), "--signups", "closed"});
    const ApiClient api(closed);
    const HttpResult signIn = api.call("POST", "/auth/v1/token?grant_type=password",
        json {{"email", user.email}, {"password", user.password}}, {}, {});
    EXPECT_EQ(signIn.status, 200) << signIn.body;
    EXPECT_EQ(errorCode(signUp(api, {}, uniqueEmail("new"), "a long account password")), "signup_disabled");
}

// `users invite` beside the serving instance: the invited address signs up once, as any other
// does; everyone else gets the answer for disabled sign-ups.
TEST(AuthSignupPolicy, UnderInviteOnlyInvitedAddressesSignUpAndOnlyOnce)
{
    const ServerProcess server({"--signups", "invite"});
    // Runs the command line tool as a separate process on the data directory of the running
    // server, and on its database if it has one. Its output is discarded, so the exit status is
    // the result: 0 for success, anything else for a refusal.
    const auto invite = [&](const std::string &email) {
        std::string command
            = std::string(VELANDRA_SERVER_BINARY) + " users invite " + email + " --data-dir '" + server.dataDir() + "'";
        if (!server.databaseUrl().empty())
            command += " --database '" + server.databaseUrl() + "'";
        return std::system((command + " >/dev/null 2>&1").c_str());
    };
    const std::string invited = uniqueEmail("invited");
    ASSERT_EQ(invite(invited), 0);
    // Must be ASSERT because the next line reads the first mail, which an empty list does not
    // have.
    ASSERT_EQ(server.mailsTo(invited).size(), 1u);
    EXPECT_NE(server.mailsTo(invited)[0].find("invitato"), std::string::npos) << server.mailsTo(invited)[0];
    EXPECT_NE(invite("not an address"), 0);

    const ApiClient api(server);
    EXPECT_EQ(errorCode(signUp(api, {}, uniqueEmail("uninvited"), "a long account password")), "signup_disabled");
    const TestUser user = signUpConfirmed(server, invited);
    EXPECT_NE(invite(invited), 0) << "an address with an account was invited again";
    // Used once: the account stays, the invitation does not.
    const HttpResult again = signUp(api, {}, invited, "another long account password");
    // A server open to sign-ups would answer 200 here and make the account look new. Under this
    // policy the spent invitation decides, so the invited address is refused like any other.
    EXPECT_EQ(errorCode(again), "signup_disabled") << again.body;
    const HttpResult signIn = api.call("POST", "/auth/v1/token?grant_type=password",
        json {{"email", user.email}, {"password", user.password}}, {}, {});
    EXPECT_EQ(signIn.status, 200) << signIn.body;
}

TEST(AuthRateLimit, TooManyRequestsFromOneAddressAreRefused)
{
    ServerProcess server({"--auth-rate-limit", "3"});
    const ApiClient api(server);
    // The limit is 3, so three requests pass and the fourth is refused. The code
    // over_request_rate_limit sets this apart from the interval between mails, which answers with
    // the same status but with over_email_send_rate_limit.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(api.call("POST", "/auth/v1/recover", json {{"email", "x@example.org"}}).status, 200);
    const HttpResult limited = api.call("POST", "/auth/v1/recover", json {{"email", "x@example.org"}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(jsonOf(limited)["error_code"], "over_request_rate_limit");
}
} // namespace
