#pragma once

#include <cstddef>
#include <openssl/sha.h>

// HMAC-SHA-256 under one key, with the key already hashed into the inner and outer pad
// states: a MAC then costs only the compressions of the message and of the inner digest
// (two for a message of up to 55 bytes), with none of the generic layers' per-call setup.
// The states are wiped when the object goes.
class HmacSha256Pads
{
public:
    static constexpr std::size_t blockSize = 64;
    static constexpr std::size_t digestSize = 32;

    HmacSha256Pads(const unsigned char *key, std::size_t keySize);
    ~HmacSha256Pads();
    HmacSha256Pads(const HmacSha256Pads &) = delete;
    HmacSha256Pads &operator=(const HmacSha256Pads &) = delete;

    // SHA-256 states after absorbing the key XOR ipad, and the key XOR opad, blocks.
    const SHA256_CTX &inner() const { return m_inner; }
    const SHA256_CTX &outer() const { return m_outer; }

    // The MAC of the `firstSize` bytes at `first` followed by the `secondSize` at `second`.
    void mac(const unsigned char *first, std::size_t firstSize, const unsigned char *second, std::size_t secondSize,
        unsigned char out[digestSize]) const;

private:
    SHA256_CTX m_inner;
    SHA256_CTX m_outer;
};
