/*
 * Hands each request to the part that does the work: keys to KeyCache, reading field texts to
 * FieldFormat and FieldDecryptor, sealing to a FieldCipher made for that one call. Sealing takes
 * its keys from the cache, so an earlier warm-up for the same password and salt spares it the
 * derivation.
 */
#include "core/crypto/encryption_helper.h"

#include "core/crypto/field_cipher.h"
#include "core/crypto/field_decryptor.h"
#include "core/crypto/field_text.h"
#include "core/crypto/key_cache.h"
#include "core/crypto/secure_memory.h"

#include <QList>

#include <openssl/rand.h>
#include <stdexcept>

namespace {

void randomBytes(unsigned char *out, int size)
{
    // Anything but 1 means the buffer can't be used; throwing keeps an unfilled salt from being
    // returned.
    if (RAND_bytes(out, size) != 1)
        throw std::runtime_error("OpenSSL: generatore casuale non disponibile.");
}

} // namespace

QByteArray EncryptionHelper::generateSalt()
{
    QByteArray salt(16, Qt::Uninitialized);
    randomBytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size()));
    return salt;
}

QString EncryptionHelper::encryptData(const QString &plainText, const QString &masterPassword, const QByteArray &salt)
{
    FieldCipher cipher;
    // Must precede sealText, which throws without keys. The count written into the text must be
    // the one these keys were derived with, or decryption would derive others and fail the MAC.
    cipher.useKeys(keysFor(masterPassword, salt, FieldFormat::currentIterations));
    return cipher.sealText(plainText);
}

QString EncryptionHelper::decryptData(const QString &fieldText, const QString &masterPassword, const QByteArray &salt)
{
    return FieldDecryptor(masterPassword, salt).decrypt(fieldText);
}

bool EncryptionHelper::needsReEncryption(QStringView fieldText)
{
    return FieldFormat::needsReEncryption(fieldText);
}

std::optional<int> EncryptionHelper::iterationsOf(QStringView fieldText)
{
    return FieldFormat::iterationsOf(fieldText);
}

std::shared_ptr<const DerivedKeys> EncryptionHelper::keysFor(
    const QString &masterPassword, const QByteArray &salt, std::optional<int> iterations)
{
    return KeyCache::keysFor(masterPassword, salt, iterations);
}

QFuture<void> EncryptionHelper::warmUpKeys(const QString &masterPassword, const QByteArray &salt, int iterations)
{
    return KeyCache::warmUp(masterPassword, salt, iterations);
}

QFuture<void> EncryptionHelper::warmUpForFormats(
    const QString &masterPassword, const QByteArray &salt, bool includeLegacy)
{
    QFuture<void> current = KeyCache::warmUp(masterPassword, salt, FieldFormat::currentIterations);
    if (!includeLegacy)
        return current;
    QList<QFuture<void>> all {current, KeyCache::warmUp(masterPassword, salt, FieldFormat::v2Iterations)};
    // whenAll completes even when a warm-up failed, so each future is asked in turn; if both
    // failed, the current format's exception is the one passed on.
    return QtFuture::whenAll(all.begin(), all.end()).then([](const QList<QFuture<void>> &done) {
        for (QFuture<void> warmUp : done)
            warmUp.waitForFinished(); // rethrows the first failure
    });
}

void EncryptionHelper::adoptKeys(
    const QString &masterPassword, const QByteArray &salt, int iterations, QByteArrayView derived)
{
    // DerivedKeys holds its own array, so wiping it leaves the caller's bytes untouched.
    KeyCache::adopt(masterPassword, salt, iterations, std::make_shared<const DerivedKeys>(derived));
}

void EncryptionHelper::clearKeyCache()
{
    KeyCache::clear();
}

quint64 EncryptionHelper::keyCacheGeneration()
{
    return KeyCache::generation();
}

quint64 EncryptionHelper::derivationsStarted()
{
    return KeyCache::derivationsStarted();
}
