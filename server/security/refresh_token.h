#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Refresh tokens name a session and a position in its rotation chain, signed with the
// server secret. Nothing secret is stored: the database keeps only the session's current
// counter, so a copy of the database yields no usable refresh token.
struct RefreshTokenParts
{
    std::string sessionId;
    std::int64_t counter = 0;
};

std::string makeRefreshToken(const RefreshTokenParts &parts, std::string_view secret);
// Empty when the text is not a token this server signed.
std::optional<RefreshTokenParts> readRefreshToken(std::string_view token, std::string_view secret);
