/*
 * Times the project's PBKDF2 against OpenSSL's on the same password, salt and iteration count,
 * taken from the benchmark argument.
 */
#include "core/crypto/pbkdf2.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace {

const QByteArray kSalt = QByteArray::fromHex("8f3a0c1d2e4b5a69788796a5b4c3d2e1");
const QByteArray kPassword = "correct horse battery staple";

void pbkdf2_ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pbkdf2HmacSha256(kPassword, kSalt, int(state.range(0))));
}

void pbkdf2_openssl(benchmark::State &state)
{
    // 64 bytes are two SHA-256 blocks, and PBKDF2 repeats the whole iteration count for each: at
    // 600,000 that makes 1,200,000 rounds, here one after the other.
    unsigned char out[64];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC(kPassword.constData(), int(kPassword.size()),
            reinterpret_cast<const unsigned char *>(kSalt.constData()), int(kSalt.size()), int(state.range(0)),
            EVP_sha256(), sizeof out, out);
        benchmark::DoNotOptimize(out);
    }
}

} // namespace

// Wall-clock time: ours runs its two blocks on two threads, which is the point.
BENCHMARK(pbkdf2_ours)->Arg(600000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(pbkdf2_openssl)->Arg(600000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
