#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64url without padding (JWT segments, keys, refresh tokens) and hex.
std::string base64UrlEncode(std::string_view bytes);
// Empty optional on any character outside the alphabet or an impossible length.
std::optional<std::string> base64UrlDecode(std::string_view text);
std::string hexEncode(std::string_view bytes);
