#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64url without padding (JWT segments, keys, refresh tokens) and hex.
std::string base64UrlEncode(std::string_view bytes);
// Empty optional on any character outside the alphabet or an impossible length.
std::optional<std::string> base64UrlDecode(std::string_view text);
std::string hexEncode(std::string_view bytes);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF), the only text the storage and JSON answers can carry.
bool isValidUtf8(std::string_view text);
