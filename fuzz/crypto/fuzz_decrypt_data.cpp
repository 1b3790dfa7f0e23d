// Field texts come from the backend, where anyone with access to the row can write them.
// decryptData must turn every text into a plain text or one of its three exceptions:
// never a crash, a hang or another failure.
//
// The first byte picks what the rest of the input is:
//   even: a field text, decrypted with a fixed master password and salt;
//   odd:  plain bytes, sealed with the right keys so the fuzzer reaches what lies behind
//         the MAC (padding and UTF-8). They must come back unchanged, or fail as not UTF-8.
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/field_cipher.h"
#include "core/crypto/field_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kMaster = QStringLiteral("fuzz master");
const QByteArray kSalt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

// Counts a text may name cost real derivations; beyond the two the vault uses (warmed
// once) only small ones are worth the fuzzer's time. The bound itself is a unit test.
constexpr int kLargestFreshCount = 1000;

void decryptText(const QString &text)
{
    const std::optional<int> count = EncryptionHelper::iterationsOf(text);
    if (count && *count > kLargestFreshCount && *count != FieldFormat::currentIterations
        && *count != FieldFormat::v2Iterations)
        return;
    try {
        (void)EncryptionHelper::decryptData(text, kMaster, kSalt);
    } catch (const InvalidCiphertextException &) {
    } catch (const WrongMasterPasswordException &) {
    } catch (const PlainTextEncodingException &) { }
}

void roundTripBytes(const QByteArray &plain)
{
    FieldCipher cipher;
    cipher.useKeys(EncryptionHelper::keysFor(kMaster, kSalt, FieldFormat::currentIterations));
    const unsigned char iv[FieldFormat::ivSize] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const FieldCipher::Sealed sealed = cipher.seal(plain, iv);
    const QString text
        = FieldFormat::formatCurrent(iv, sealed.ciphertext.data(), sealed.ciphertext.size(), sealed.mac.data());
    try {
        if (EncryptionHelper::decryptData(text, kMaster, kSalt).toUtf8() != plain)
            std::abort(); // a good MAC must give back exactly the bytes sealed
    } catch (const PlainTextEncodingException &) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool warmed = [] {
        EncryptionHelper::warmUpForFormats(kMaster, kSalt, true).waitForFinished();
        return true;
    }();
    (void)warmed;
    if (size == 0)
        return 0;
    const auto *rest = reinterpret_cast<const char *>(data + 1);
    const auto restSize = qsizetype(size - 1);
    if (data[0] % 2 == 0)
        decryptText(QString::fromUtf8(rest, restSize));
    else
        roundTripBytes(QByteArray(rest, restSize));
    return 0;
}
