/*
 * Hashes and checks passwords with Argon2id. The constructor turns the cost setting into work and
 * memory limits, which only hash uses; verify reads its limits and salt from the stored string.
 */
#include "security/password_hasher.h"

#include <sodium.h>
#include <stdexcept>

PasswordHasher::PasswordHasher(PasswordHashCost cost)
{
    // Returns 1 when libsodium is already initialised, so making a second hasher is no error.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    switch (cost) {
    case PasswordHashCost::Interactive:
        m_opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        m_memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
        break;
    case PasswordHashCost::Moderate:
        m_opsLimit = crypto_pwhash_OPSLIMIT_MODERATE;
        m_memLimit = crypto_pwhash_MEMLIMIT_MODERATE;
        break;
    case PasswordHashCost::Minimal:
        m_opsLimit = crypto_pwhash_OPSLIMIT_MIN;
        m_memLimit = crypto_pwhash_MEMLIMIT_MIN;
        break;
    }
}

std::string PasswordHasher::hash(std::string_view password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, password.data(), password.size(), m_opsLimit, m_memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("Argon2id ran out of memory");
    // The buffer holds NUL-terminated text, so the returned string ends there.
    return out;
}

bool PasswordHasher::verify(std::string_view password, const std::string &storedHash) const
{
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}
