/*
 * Normalises addresses and judges new passwords before they are used for lookup or hashing.
 * Addresses that differ only in ASCII case or surrounding blanks become the same text, so lookups
 * must use the normalised form; a password is checked but left as it was sent.
 */
#include "auth/credentials.h"

#include "auth/auth_errors.h"

#include <algorithm>
#include <cctype>

namespace {
std::size_t utf8Length(const std::string &text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" has two bytes but
    // counts as one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xc0) != 0x80; }));
}
} // namespace

std::optional<std::string> normalizeEmail(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    std::string email = text.substr(first, last - first + 1);
    std::transform(
        email.begin(), email.end(), email.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = email.find('@');
    if (email.size() > 254 || at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return std::nullopt;
    const auto dot = email.find('.', at + 2);
    if (dot == std::string::npos || email.back() == '.')
        return std::nullopt;
    const bool clean = std::none_of(email.begin(), email.end(), [](unsigned char c) {
        return c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' || c == ':'
            || c == '\\' || c == '"' || c == '[' || c == ']';
    });
    return clean ? std::optional(email) : std::nullopt;
}

std::optional<HttpResponse> rejectNewPassword(const HttpRequest &request, const std::string &password)
{
    // This limit counts bytes, the lower one characters: six two-byte letters (12 bytes) pass,
    // forty (80 bytes) do not.
    if (password.size() > 72)
        return authError(request, 400, "validation_failed", "Password cannot be longer than 72 characters");
    if (utf8Length(password) < 6)
        return weakPasswordError(request, {"length"});
    return std::nullopt;
}
