// Access tokens, refresh tokens, base64url and the rate limiter.
#include "common/encoding.h"
#include "common/rate_limiter.h"
#include "security/jwt.h"
#include "security/refresh_token.h"

#include <gtest/gtest.h>

namespace {
using json = nlohmann::json;
const std::string kSecret = "a-test-secret-that-is-long-enough-000000";

// A complete set of claims in which only the expiry, in seconds, varies.
json claims(std::int64_t exp)
{
    return {{"sub", "user"}, {"role", "authenticated"}, {"exp", exp}, {"session_id", "s"}};
}

// verifyJwt gets the current time as an argument, so expiry is tested without a clock. Where
// another fault is meant, the time is 0, which rules out expiry as the cause.
TEST(Jwt, AcceptsOnlyItsOwnUnexpiredHs256Tokens)
{
    const std::string token = signJwt(claims(2000), kSecret);
    const JwtCheck ok = verifyJwt(token, kSecret, 1999);
    ASSERT_TRUE(ok.claims);
    EXPECT_EQ((*ok.claims)["sub"], "user");

    // The expiry itself is already too late: 1999 passes, 2000 does not.
    EXPECT_EQ(verifyJwt(token, kSecret, 2000).error, JwtError::Expired);
    EXPECT_EQ(verifyJwt(token, "another secret", 0).error, JwtError::BadSignature);

    std::string tampered = token;
    // The payload lies between the first and the last dot. Only that part is swapped, so the old
    // signature stands over a payload it was not made for.
    const auto payloadStart = tampered.find('.') + 1;
    const std::string otherPayload
        = base64UrlEncode(json {{"sub", "admin"}, {"role", "authenticated"}, {"exp", 9999}}.dump());
    tampered.replace(payloadStart, tampered.rfind('.') - payloadStart, otherPayload);
    EXPECT_EQ(verifyJwt(tampered, kSecret, 0).error, JwtError::BadSignature);

    // Its header declares that there is no signature, and nothing follows the last dot; the
    // token's own word on the algorithm must not be accepted.
    const std::string unsignedToken
        = base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + "." + base64UrlEncode(claims(9999).dump()) + ".";
    EXPECT_FALSE(verifyJwt(unsignedToken, kSecret, 0).claims);

    const std::string noRole = signJwt({{"sub", "user"}, {"exp", 9999}}, kSecret);
    EXPECT_EQ(verifyJwt(noRole, kSecret, 0).error, JwtError::MissingClaims);
    // Too few parts, too many, characters outside the alphabet, and three parts that carry no
    // valid signature. Which error each gets is left open.
    for (const char *garbage : {"", "a.b", "a.b.c.d", "!!.??.##", "eyJ.eyJ.sig"})
        EXPECT_FALSE(verifyJwt(garbage, kSecret, 0).claims) << garbage;
}

TEST(RefreshToken, RoundTripsAndRefusesAnyChange)
{
    const RefreshTokenParts parts {"123e4567-e89b-42d3-a456-426614174000", 41};
    const std::string token = makeRefreshToken(parts, kSecret);
    const auto back = readRefreshToken(token, kSecret);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sessionId, parts.sessionId);
    EXPECT_EQ(back->counter, 41);
    EXPECT_FALSE(readRefreshToken(token, "another secret"));
    // Every seventh character is changed in turn. An A becomes B and anything else becomes A, so
    // the copy always differs from the token.
    for (std::size_t i = 0; i < token.size(); i += 7) {
        std::string changed = token;
        changed[i] = changed[i] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(readRefreshToken(changed, kSecret)) << i;
    }
    EXPECT_FALSE(readRefreshToken("short", kSecret));
}

TEST(Base64Url, RoundTripsAndRefusesNonCanonicalText)
{
    // Lengths 0 to 3 cover every remainder of the three-byte groups. The last string is given its
    // length because it contains a NUL.
    for (const std::string &bytes :
        {std::string(), std::string("f"), std::string("fo"), std::string("foo"), std::string("\xff\xfe\x00", 3)})
        EXPECT_EQ(base64UrlDecode(base64UrlEncode(bytes)), bytes);
    // The bits 111110 111111 1111(00) are 62, 63 and 60, so both characters that differ from plain
    // base64 appear.
    EXPECT_EQ(base64UrlEncode("\xfb\xff"), "-_8");
    // The letter f encodes as Zg; Zh holds the same eight bits, and accepting it would give one
    // value two spellings.
    EXPECT_FALSE(base64UrlDecode("Zh")); // leftover bits set
    EXPECT_FALSE(base64UrlDecode("Z")); // impossible length
    EXPECT_FALSE(base64UrlDecode("Zm9v=")); // padding is not base64url
    EXPECT_FALSE(base64UrlDecode("Zm+v"));
}

// Time stands still until a test adds to now, in microseconds.
class ManualClock final : public Clock
{
public:
    std::int64_t nowMicros() const override { return now; }
    std::int64_t now = 1'000'000'000;
};

TEST(RateLimiter, AllowsABurstThenRefillsEvenlyPerKey)
{
    ManualClock clock;
    // Three requests per 30 seconds: 30 / 3 gives the ten.
    RateLimiter limiter(clock, 3, 30); // one request back every 10 s
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.allow("10.0.0.1"));
    EXPECT_FALSE(limiter.allow("10.0.0.1"));
    EXPECT_TRUE(limiter.allow("10.0.0.2")) << "each address has its own bucket";
    clock.now += 9'000'000;
    // Nine seconds earn only nine tenths of a request. The refused try must not cost that
    // progress, as one more second completes it.
    EXPECT_FALSE(limiter.allow("10.0.0.1"));
    clock.now += 1'000'000;
    EXPECT_TRUE(limiter.allow("10.0.0.1"));
    EXPECT_FALSE(limiter.allow("10.0.0.1"));
    // An hour would earn 360 requests, but no more than three are kept.
    clock.now += 3'600'000'000;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.allow("10.0.0.1")) << "never more than the burst size is saved up";
    EXPECT_FALSE(limiter.allow("10.0.0.1"));
}
} // namespace
