/*
 * Times bulk decryption of the same 50,000 encrypted fields in three ways, and the encryption and
 * decryption of one short field. The bulk benchmarks share one data set, built on first use, which
 * holds the fields both as text records and as decoded bytes. The two references derive their keys
 * before the timed loop, then check each MAC and decrypt, so a wrong key shows up as an error and
 * not as a plausible time.
 */
#include "core/crypto/encryption_helper.h"
#include "core/crypto/hmac_sha256_pads.h"
#include "core/vault/decrypt_passwords.h"

#include <array>
#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <thread>
#include <vector>

namespace {

const QString kMaster = QStringLiteral("bench master");
const QByteArray kSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
constexpr int kRows = 10000;

// Both members describe the same data: each row adds five fields, in the order provider, username,
// password, notes, category. So fields[12] is the password of row 2, as 5 * 2 + 2 = 12.
struct Vault
{
    QList<Passwords> rows;
    // The same fields as bytes, already decoded: what a bare OpenSSL loop starts from.
    struct Field
    {
        QByteArray iv, ciphertext, mac;
    };
    std::vector<Field> fields;
};

const Vault &vault()
{
    // Built once, by the first caller. The benchmarks take the reference before their loops, which
    // keeps this work out of the timings.
    static const Vault built = [] {
        Vault v;
        // Returns the text for the record and, as a side effect, appends its decoded parts to
        // fields, so the order of the calls below sets the order of the fields.
        const auto encrypt = [&v](const QString &plain) {
            const QString text = EncryptionHelper::encryptData(plain, kMaster, kSalt);
            // Base64 has no colon, so the split cannot cut a value: parts 2, 3 and 4 are the IV,
            // the ciphertext and the MAC. Changing the text layout means changing these indexes.
            const QStringList parts = text.split(u':');
            v.fields.push_back({QByteArray::fromBase64(parts[2].toLatin1()),
                QByteArray::fromBase64(parts[3].toLatin1()), QByteArray::fromBase64(parts[4].toLatin1())});
            return text;
        };
        for (int n = 0; n < kRows; ++n) {
            Passwords row;
            row.id = n;
            row.provider = encrypt(QStringLiteral("Provider %1").arg(n));
            row.username = encrypt(QStringLiteral("user.%1@example.com").arg(n));
            row.password = encrypt(QStringLiteral("Xy7!pàss-%1-word").arg(n));
            // Rows 0, 3, 6 and so on get a note. The others encrypt an empty string, which still
            // adds a field and keeps five per row.
            row.notes = encrypt(n % 3 ? QString() : QStringLiteral("Codice di recupero %1, domanda segreta").arg(n));
            row.category = encrypt(QStringLiteral("Lavoro"));
            row.creato = QStringLiteral("2024-05-01T10:00:00+00:00");
            v.rows.append(row);
        }
        return v;
    }();
    return built;
}

void decrypt_passwords_10000_rows(benchmark::State &state)
{
    // The timed call starts from the text records, so parsing, decoding and building the result
    // all count, unlike in the two references.
    const Vault &v = vault();
    for (auto _ : state)
        benchmark::DoNotOptimize(decryptPasswords(v.rows, kMaster, kSalt));
}

// The reference: the same HMAC and AES-CBC calls on the same bytes, with keyed contexts
// reused across fields, and nothing else (no parsing, no Base64, no text, no records).
void bare_openssl_loop_10000_rows(benchmark::State &state)
{
    const Vault &v = vault();
    // These must be the keys encryptData used for the data, or the MAC check below fails on the
    // first field.
    const auto keys = EncryptionHelper::keysFor(kMaster, kSalt, 600000);
    EVP_MAC *hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX *mac = EVP_MAC_CTX_new(hmac);
    char digest[] = "SHA256";
    const OSSL_PARAM params[]
        = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    // The key is set once here. The init inside the loop passes a null key, which restarts the MAC
    // under the same one.
    EVP_MAC_init(mac, keys->macKey(), 32, params);
    EVP_CIPHER *aes = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    EVP_CIPHER_CTX *cipher = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex2(cipher, aes, keys->encryptionKey(), nullptr, 0, nullptr);
    // With padding on, OpenSSL would hold back the last block until a final call. With it off, a
    // 32-byte ciphertext gives written = 32 at once and the padding bytes stay in the output.
    EVP_CIPHER_CTX_set_padding(cipher, 0);
    std::array<unsigned char, 32> expected;
    // Reused for every field and never resized: a ciphertext has to fit in it, since
    // EVP_DecryptUpdate is not told its size.
    std::vector<unsigned char> plain(4096);

    for (auto _ : state) {
        for (const Vault::Field &field : v.fields) {
            const auto *iv = reinterpret_cast<const unsigned char *>(field.iv.constData());
            const auto *ciphertext = reinterpret_cast<const unsigned char *>(field.ciphertext.constData());
            std::size_t macSize = 0;
            EVP_MAC_init(mac, nullptr, 0, nullptr);
            EVP_MAC_update(mac, iv, 16);
            EVP_MAC_update(mac, ciphertext, std::size_t(field.ciphertext.size()));
            EVP_MAC_final(mac, expected.data(), &macSize, expected.size());
            if (CRYPTO_memcmp(expected.data(), field.mac.constData(), 32) != 0)
                state.SkipWithError("MAC mismatch");
            int written = 0;
            // A null cipher and key keep the key schedule; the new IV restarts the CBC chain,
            // which would otherwise continue from the previous field.
            EVP_CipherInit_ex2(cipher, nullptr, nullptr, iv, 0, nullptr);
            EVP_DecryptUpdate(cipher, plain.data(), &written, ciphertext, int(field.ciphertext.size()));
            // Reads the last decrypted byte, so each field needs at least one full block: with
            // written at 0 the index would be out of range.
            benchmark::DoNotOptimize(plain.data()[written - 1]);
        }
    }
    EVP_CIPHER_CTX_free(cipher);
    EVP_CIPHER_free(aes);
    EVP_MAC_CTX_free(mac);
    EVP_MAC_free(hmac);
}

// The floor: per field only what cannot be avoided, the HMAC's two compressions from
// pad states computed once and the AES blocks (ECB under a key schedule made once, then
// the CBC XOR), on both cores as decryptPasswords runs. No parsing, text or records.
void floorHalf(const std::vector<Vault::Field> &fields, std::size_t begin, std::size_t end, const DerivedKeys &keys,
    benchmark::State &state)
{
    // Each call makes its own pads and cipher context, because two threads cannot use one EVP
    // context at the same time. This setup is inside the timing, spread over 25,000 fields.
    const HmacSha256Pads pads(keys.macKey(), DerivedKeys::keySize);
    EVP_CIPHER *aes = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    EVP_CIPHER_CTX *cipher = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex2(cipher, aes, keys.encryptionKey(), nullptr, 0, nullptr);
    EVP_CIPHER_CTX_set_padding(cipher, 0);
    std::array<unsigned char, 32> expected;
    std::vector<unsigned char> plain(4096);
    for (std::size_t f = begin; f < end; ++f) {
        const Vault::Field &field = fields[f];
        const auto *iv = reinterpret_cast<const unsigned char *>(field.iv.constData());
        const auto *ciphertext = reinterpret_cast<const unsigned char *>(field.ciphertext.constData());
        const auto size = std::size_t(field.ciphertext.size());
        pads.mac(iv, 16, ciphertext, size, expected.data());
        if (CRYPTO_memcmp(expected.data(), field.mac.constData(), 32) != 0)
            state.SkipWithError("MAC mismatch");
        int written = 0;
        // ECB decrypts the blocks independently, so one call covers the field and no IV has to be
        // set.
        EVP_DecryptUpdate(cipher, plain.data(), &written, ciphertext, int(size));
        // Undoes the CBC chaining: the first block is XORed with the IV, each later one with the
        // ciphertext block before it. In a 48-byte field, byte 16 takes ciphertext[0] and byte 47
        // takes ciphertext[31].
        for (std::size_t i = 0; i < 16; ++i)
            plain[i] ^= iv[i];
        for (std::size_t i = 16; i < size; ++i)
            plain[i] ^= ciphertext[i - 16];
        benchmark::DoNotOptimize(plain.data()[written - 1]);
    }
    EVP_CIPHER_CTX_free(cipher);
    EVP_CIPHER_free(aes);
}

void floor_two_threads_10000_rows(benchmark::State &state)
{
    const Vault &v = vault();
    const auto keys = EncryptionHelper::keysFor(kMaster, kSalt, 600000);
    // 50,000 fields give 25,000: this thread takes 0 to 24,999 and the second one the rest. An odd
    // count would leave the extra field to the second.
    const std::size_t half = v.fields.size() / 2;
    for (auto _ : state) {
        // std::thread copies its arguments, hence the reference wrappers. The join below ends the
        // iteration only when both halves are done.
        std::thread second(floorHalf, std::cref(v.fields), half, v.fields.size(), std::cref(*keys), std::ref(state));
        floorHalf(v.fields, 0, half, *keys, state);
        second.join();
    }
}

const QString kField32 = QStringLiteral("a 32-byte secret field, exactly");

void encrypt_data_32_bytes_warm(benchmark::State &state)
{
    // Waits for the keys before the loop, so that their derivation is not timed as encryption.
    EncryptionHelper::warmUpKeys(kMaster, kSalt).waitForFinished();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptionHelper::encryptData(kField32, kMaster, kSalt));
}

void decrypt_data_32_bytes_warm(benchmark::State &state)
{
    // Encrypted once outside the loop: the iterations time decryption alone.
    const QString text = EncryptionHelper::encryptData(kField32, kMaster, kSalt);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptionHelper::decryptData(text, kMaster, kSalt));
}

} // namespace

// Real time, because CPU time would leave out work done on a second thread. UseRealTime and
// MinTime also become part of the run name that the ratio pairs look up.
BENCHMARK(decrypt_passwords_10000_rows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(bare_openssl_loop_10000_rows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(floor_two_threads_10000_rows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// No ratio pair names this one or the next, so their settings can change freely.
BENCHMARK(encrypt_data_32_bytes_warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(decrypt_data_32_bytes_warm)->Unit(benchmark::kMicrosecond);
