#pragma once

#include <string>
#include <string_view>

// Raw 32-byte HMAC-SHA-256 (OpenSSL).
std::string hmacSha256(std::string_view key, std::string_view data);
// Comparison whose time does not depend on where the inputs differ.
bool constantTimeEquals(std::string_view a, std::string_view b);
