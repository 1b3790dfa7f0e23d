#pragma once

#include "config/server_config.h"

#include <string>
#include <string_view>

// Argon2id account-password hashes in libsodium's self-describing string form, so a
// hash made at one cost still verifies after the cost setting changes.
class PasswordHasher
{
public:
    explicit PasswordHasher(PasswordHashCost cost);

    std::string hash(std::string_view password) const;
    bool verify(std::string_view password, const std::string &storedHash) const;

private:
    unsigned long long m_opsLimit;
    std::size_t m_memLimit;
};
