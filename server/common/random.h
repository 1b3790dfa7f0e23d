#pragma once

#include <string>

// Cryptographically secure randomness (libsodium).
std::string randomBytes(std::size_t count);
// A version-4 UUID in its usual lower-case text form.
std::string randomUuid();
// n decimal digits, uniformly distributed (one-time codes).
std::string randomDigits(std::size_t count);
