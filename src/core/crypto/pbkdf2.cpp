// The low-level SHA-256 calls are deprecated in OpenSSL 3, but they are the only public
// way to run one compression at a time on OpenSSL's implementation, which uses the CPU's
// SHA extensions where it has them.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "core/crypto/pbkdf2.h"

#include "core/crypto/hmac_sha256_pads.h"
#include "core/crypto/secure_memory.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <cstdint>
#include <cstring>
#include <openssl/sha.h>
#include <stdexcept>
#include <system_error>
#include <thread>

// Why not PKCS5_PBKDF2_HMAC: it runs every iteration through the generic HMAC and digest
// layers (context copies, buffering, length bookkeeping) and computes the two output
// blocks one after the other, about three times the bare compression work. Here the key
// is hashed into the inner and outer pad states once, every later iteration is exactly
// two compressions of one fixed-layout block, and the two blocks run on two threads.

namespace {

constexpr std::size_t kBlockSize = HmacSha256Pads::blockSize;
constexpr std::size_t kDigestSize = HmacSha256Pads::digestSize;
constexpr std::size_t kOutputSize = 64;

void storeBigEndian(const SHA_LONG words[8], unsigned char *out)
{
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<unsigned char>(words[i] >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(words[i] >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(words[i] >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(words[i]);
    }
}

SHA_LONG loadBigEndian(const unsigned char *in)
{
    return (static_cast<SHA_LONG>(in[0]) << 24) | (static_cast<SHA_LONG>(in[1]) << 16)
        | (static_cast<SHA_LONG>(in[2]) << 8) | static_cast<SHA_LONG>(in[3]);
}

// Block `index` of the output: U1 XOR U2 XOR ... XOR U_iterations.
void deriveBlock(
    const HmacSha256Pads &pads, QByteArrayView salt, std::uint32_t index, int iterations, unsigned char *out)
{
    // The message after the 64-byte pad block is always 32 bytes (the previous U, then the
    // inner digest), so with its padding it fills exactly one block: 0x80, zeros, and the
    // bit length of pad block plus message, 96 * 8 = 768.
    std::array<unsigned char, kBlockSize> message {};
    message[kDigestSize] = 0x80;
    message[62] = 0x03;
    message[63] = 0x00;

    SHA256_CTX state = pads.inner();
    const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
        static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
    SHA256_Update(&state, salt.data(), std::size_t(salt.size()));
    SHA256_Update(&state, counter, sizeof counter);
    SHA256_Final(message.data(), &state);
    state = pads.outer();
    SHA256_Update(&state, message.data(), kDigestSize);
    SHA256_Final(message.data(), &state);

    std::array<SHA_LONG, 8> sum;
    for (int i = 0; i < 8; ++i)
        sum[i] = loadBigEndian(message.data() + 4 * i);

    for (int k = 1; k < iterations; ++k) {
        std::memcpy(state.h, pads.inner().h, sizeof state.h);
        SHA256_Transform(&state, message.data());
        storeBigEndian(state.h, message.data());
        std::memcpy(state.h, pads.outer().h, sizeof state.h);
        SHA256_Transform(&state, message.data());
        storeBigEndian(state.h, message.data());
        for (int i = 0; i < 8; ++i)
            sum[i] ^= state.h[i];
    }

    storeBigEndian(sum.data(), out);
    wipeMemory(sum.data(), sizeof sum);
    wipeMemory(message.data(), message.size());
    wipeMemory(&state, sizeof state);
}

} // namespace

QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations)
{
    if (iterations < 1)
        throw std::invalid_argument("PBKDF2: il numero di iterazioni deve essere almeno 1.");

    const HmacSha256Pads pads(reinterpret_cast<const unsigned char *>(password.data()), std::size_t(password.size()));
    QByteArray output(kOutputSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());

    bool secondDone = false;
    if (std::thread::hardware_concurrency() > 1) {
        try {
            std::thread second(deriveBlock, std::cref(pads), salt, 2u, iterations, out + kDigestSize);
            deriveBlock(pads, salt, 1, iterations, out);
            second.join();
            secondDone = true;
        } catch (const std::system_error &) {
            // No thread to be had: fall through and derive on this one.
        }
    }
    if (!secondDone) {
        deriveBlock(pads, salt, 1, iterations, out);
        deriveBlock(pads, salt, 2, iterations, out + kDigestSize);
    }
    return output;
}

QByteArray pbkdf2Sha256Sync(const QString &password, const QByteArray &salt, int iterations)
{
    QByteArray utf8 = password.toUtf8();
    QByteArray derived;
    try {
        derived = pbkdf2HmacSha256(utf8, salt, iterations);
    } catch (...) {
        wipeBytes(utf8);
        throw;
    }
    wipeBytes(utf8);
    return derived;
}

QFuture<QByteArray> derivePbkdf2Sha256(const QString &password, const QByteArray &salt, int iterations)
{
    return QtConcurrent::run(
        [](QPromise<QByteArray> &promise, const QString &password, const QByteArray &salt, int iterations) {
            try {
                promise.addResult(pbkdf2Sha256Sync(password, salt, iterations));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        },
        password, salt, iterations);
}
