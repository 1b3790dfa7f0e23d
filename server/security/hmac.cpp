/*
 * Computes and compares the MACs that the token code relies on, with failures in OpenSSL raised as
 * exceptions.
 */
#include "security/hmac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdexcept>

std::string hmacSha256(std::string_view key, std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char *>(data.data()), data.size(), digest, &length))
        throw std::runtime_error("HMAC-SHA-256 failed");
    return std::string(reinterpret_cast<const char *>(digest), length);
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    // Lengths are compared first because CRYPTO_memcmp reads a.size() bytes from both; unequal
    // lengths return at once.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
