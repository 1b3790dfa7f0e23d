/*
 * Packs session id, counter and a shortened MAC into one base64url text and unpacks it. Reading
 * recomputes the MAC and compares it before any field is used.
 */
#include "security/refresh_token.h"

#include "common/encoding.h"
#include "security/hmac.h"

namespace {
constexpr std::size_t kSessionIdSize = 36;
constexpr std::size_t kMacSize = 16;

std::string payload(const RefreshTokenParts &parts)
{
    std::string bytes = parts.sessionId;
    // Highest byte first: counter 258 ends in bytes 1 and 2. readRefreshToken rebuilds it in the
    // same order.
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((static_cast<std::uint64_t>(parts.counter) >> shift) & 0xff));
    return bytes;
}

std::string mac(std::string_view payload, std::string_view secret)
{
    // The prefix keeps these MACs distinct from other uses of the same secret.
    return hmacSha256(secret, "refresh-token:" + std::string(payload)).substr(0, kMacSize);
}
} // namespace

std::string makeRefreshToken(const RefreshTokenParts &parts, std::string_view secret)
{
    const std::string body = payload(parts);
    return base64UrlEncode(body + mac(body, secret));
}

std::optional<RefreshTokenParts> readRefreshToken(std::string_view token, std::string_view secret)
{
    const auto bytes = base64UrlDecode(token);
    // Fields are found by position, so the size must be exactly 36 + 8 + 16 = 60 bytes.
    if (!bytes || bytes->size() != kSessionIdSize + 8 + kMacSize)
        return std::nullopt;
    const std::string_view body(bytes->data(), kSessionIdSize + 8);
    if (!constantTimeEquals(bytes->substr(kSessionIdSize + 8), mac(body, secret)))
        return std::nullopt;
    RefreshTokenParts parts;
    parts.sessionId = std::string(body.substr(0, kSessionIdSize));
    std::uint64_t counter = 0;
    for (std::size_t i = kSessionIdSize; i < body.size(); ++i)
        counter = (counter << 8) | static_cast<unsigned char>(body[i]);
    parts.counter = static_cast<std::int64_t>(counter);
    return parts;
}
