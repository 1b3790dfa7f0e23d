/*
 * Signs and checks tokens of three base64url parts joined by dots: header, claims, signature. The
 * signature covers the first two parts as text, so verifyJwt computes it over the received
 * characters and never rebuilds the JSON. Claims are decoded only after the signature matches, and
 * expiry is tested last, so Expired means a correctly signed token with its required claims.
 */
#include "security/jwt.h"

#include "common/encoding.h"
#include "common/json_body.h"
#include "security/hmac.h"

namespace {
std::optional<nlohmann::json> decodeSegment(std::string_view segment)
{
    const auto bytes = base64UrlDecode(segment);
    if (!bytes)
        return std::nullopt;
    auto value = parseJson(*bytes);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}
} // namespace

std::string signJwt(const nlohmann::json &claims, std::string_view secret)
{
    const std::string signingInput
        = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + '.' + base64UrlEncode(claims.dump());
    return signingInput + '.' + base64UrlEncode(hmacSha256(secret, signingInput));
}

JwtCheck verifyJwt(std::string_view token, std::string_view secret, std::int64_t nowSeconds)
{
    const auto firstDot = token.find('.');
    // npos is carried over from a missing first dot, so the next test catches both no dot and one
    // dot.
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return {std::nullopt, JwtError::Malformed};
    const auto header = decodeSegment(token.substr(0, firstDot));
    const auto signature = base64UrlDecode(token.substr(secondDot + 1));
    if (!header || !signature)
        return {std::nullopt, JwtError::Malformed};
    const auto alg = header->find("alg");
    // The token must not choose how it is checked, so another algorithm is refused before any
    // signature is computed.
    if (alg == header->end() || *alg != "HS256")
        return {std::nullopt, JwtError::BadSignature};
    const std::string expected = hmacSha256(secret, token.substr(0, secondDot));
    if (!constantTimeEquals(*signature, expected))
        return {std::nullopt, JwtError::BadSignature};
    auto claims = decodeSegment(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!claims)
        return {std::nullopt, JwtError::Malformed};
    const auto exp = claims->find("exp");
    const auto sub = claims->find("sub");
    const auto role = claims->find("role");
    if (exp == claims->end() || !exp->is_number_integer() || sub == claims->end() || !sub->is_string()
        || role == claims->end() || !role->is_string())
        return {std::nullopt, JwtError::MissingClaims};
    // exp itself is already too late: a token with exp 1000 passes at 999 and fails at 1000.
    if (exp->get<std::int64_t>() <= nowSeconds)
        return {std::nullopt, JwtError::Expired};
    // The error value means nothing once claims is set, so callers must test claims first.
    return {std::move(claims), JwtError::Malformed};
}

std::optional<std::int64_t> jwtExpiryUnchecked(std::string_view token)
{
    const auto firstDot = token.find('.');
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos)
        return std::nullopt;
    const auto claims = decodeSegment(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const auto exp = claims ? claims->find("exp") : nlohmann::json::const_iterator {};
    // Testing claims first matters: without them exp is an empty iterator that must not be
    // compared.
    if (!claims || exp == claims->end() || !exp->is_number_integer())
        return std::nullopt;
    return exp->get<std::int64_t>();
}
