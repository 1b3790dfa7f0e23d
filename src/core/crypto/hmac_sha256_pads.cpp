// The low-level SHA-256 calls are deprecated in OpenSSL 3, but they are the only public
// way to start from a saved state on OpenSSL's implementation, which uses the CPU's SHA
// extensions where it has them.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "core/crypto/hmac_sha256_pads.h"

#include "core/crypto/secure_memory.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// Leaves `state` just after one 64-byte block of key XOR `pad`. That is a whole SHA-256 block, so
// nothing stays buffered and the `h` words alone are enough to restart from it.
void absorb(SHA256_CTX &state, const std::array<unsigned char, HmacSha256Pads::blockSize> &key, unsigned char pad)
{
    std::array<unsigned char, HmacSha256Pads::blockSize> padded;
    for (std::size_t i = 0; i < padded.size(); ++i)
        padded[i] = key[i] ^ pad;
    SHA256_Init(&state);
    SHA256_Update(&state, padded.data(), padded.size());
    wipeMemory(padded.data(), padded.size());
}

} // namespace

HmacSha256Pads::HmacSha256Pads(const unsigned char *key, std::size_t keySize)
{
    // The zero fill pads short keys to the block size: a 20-byte key is followed by 44 zeros, a
    // 64-byte key fills the block as it is, and a 100-byte key becomes its 32-byte digest and 32
    // zeros.
    std::array<unsigned char, blockSize> block {};
    if (keySize > blockSize)
        SHA256(key, keySize, block.data());
    else if (keySize > 0)
        std::memcpy(block.data(), key, keySize);
    absorb(m_inner, block, 0x36);
    absorb(m_outer, block, 0x5c);
    wipeMemory(block.data(), block.size());
}

HmacSha256Pads::~HmacSha256Pads()
{
    wipeMemory(&m_inner, sizeof m_inner);
    wipeMemory(&m_outer, sizeof m_outer);
}

void HmacSha256Pads::mac(const unsigned char *first, std::size_t firstSize, const unsigned char *second,
    std::size_t secondSize, unsigned char out[digestSize]) const
{
    // Works on a copy, so the saved state stays ready for the next MAC.
    SHA256_CTX state = m_inner;
    unsigned char innerDigest[digestSize];
    if (!SHA256_Update(&state, first, firstSize) || !SHA256_Update(&state, second, secondSize)
        || !SHA256_Final(innerDigest, &state))
        throw std::runtime_error("OpenSSL: HMAC-SHA-256 non riuscito.");
    state = m_outer;
    // The outcome is kept until after the wipes, so they also run when this step fails.
    const bool ok = SHA256_Update(&state, innerDigest, digestSize) && SHA256_Final(out, &state);
    wipeMemory(innerDigest, sizeof innerDigest);
    wipeMemory(&state, sizeof state);
    if (!ok)
        throw std::runtime_error("OpenSSL: HMAC-SHA-256 non riuscito.");
}
