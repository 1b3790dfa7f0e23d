#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// HS256 JSON Web Tokens: the access tokens this server issues and checks.
enum class JwtError { Malformed, BadSignature, Expired, MissingClaims };

struct JwtCheck
{
    std::optional<nlohmann::json> claims; // set when the token is valid
    JwtError error = JwtError::Malformed;
};

std::string signJwt(const nlohmann::json &claims, std::string_view secret);

// Accepts only alg HS256 with a valid signature, an integer "exp" later than nowSeconds,
// and a string "sub" and "role".
JwtCheck verifyJwt(std::string_view token, std::string_view secret, std::int64_t nowSeconds);

// The "exp" claim read without any check: only for wording the error about a token that
// verifyJwt already found expired.
std::optional<std::int64_t> jwtExpiryUnchecked(std::string_view token);
