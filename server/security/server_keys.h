#pragma once

#include <filesystem>
#include <string>

// The secrets a data folder holds: the JWT signing secret and the publishable key the
// application sends as "apikey". Created on first start, readable only by the owner.
struct ServerKeys
{
    std::string jwtSecret;
    std::string publishableKey;
};

// Reads the key files from dataDir, creating any that is missing. Throws
// std::runtime_error naming the file when one cannot be read, written, or is readable by
// other users.
ServerKeys loadOrCreateServerKeys(const std::filesystem::path &dataDir);

inline constexpr const char *kJwtSecretFile = "jwt-secret";
inline constexpr const char *kPublishableKeyFile = "publishable-key";
