/*
 * Derives 64 key bytes from a password and salt, encrypts with the first half and authenticates
 * with the second, then joins the Base64 parts with colons. The v3, v2 and unversioned writers
 * differ only in key derivation and prefix; each draws a new IV and ends in sealedParts. Return
 * codes of the OpenSSL calls are not examined.
 */
#include "independent_writer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace IndependentWriter {

QByteArray pbkdf2Keys(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray keys(64, '\0');
    PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations, EVP_sha256(),
        int(keys.size()), reinterpret_cast<unsigned char *>(keys.data()));
    return keys;
}

QByteArray unversionedKeys(const QByteArray &password, const QByteArray &salt)
{
    // The salt enters as Base64 text and not as raw bytes, so another encoding of the same salt
    // would give other keys.
    const QByteArray input = password + salt.toBase64();
    QByteArray keys(64, '\0');
    SHA512(reinterpret_cast<const unsigned char *>(input.constData()), std::size_t(input.size()),
        reinterpret_cast<unsigned char *>(keys.data()));
    return keys;
}

QString sealedParts(const QByteArray &keys, const QByteArray &iv, const QByteArray &plain, bool pkcs7)
{
    const auto *key = reinterpret_cast<const unsigned char *>(keys.constData());
    // Padding adds 1 to 16 bytes, so one more block is always enough: 16 plain bytes become 32.
    QByteArray ciphertext(plain.size() + 16, '\0');
    int first = 0;
    int last = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, reinterpret_cast<const unsigned char *>(iv.constData()));
    // Padding has to be set after the cipher is initialised and before the final call, which
    // writes the last block.
    EVP_CIPHER_CTX_set_padding(ctx, pkcs7 ? 1 : 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(ciphertext.data()), &first,
        reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(ciphertext.data()) + first, &last);
    EVP_CIPHER_CTX_free(ctx);
    ciphertext.truncate(first + last);

    // The MAC covers the raw IV followed by the ciphertext, not their Base64 text.
    const QByteArray macInput = iv + ciphertext;
    QByteArray mac(32, '\0');
    unsigned int macSize = 0;
    HMAC(EVP_sha256(), key + 32, 32, reinterpret_cast<const unsigned char *>(macInput.constData()),
        std::size_t(macInput.size()), reinterpret_cast<unsigned char *>(mac.data()), &macSize);
    return QString::fromLatin1(iv.toBase64() + ':' + ciphertext.toBase64() + ':' + mac.toBase64());
}

namespace {
QByteArray freshIv()
{
    QByteArray iv(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), 16);
    return iv;
}
} // namespace

QString v3(const QByteArray &plain, const QByteArray &password, const QByteArray &salt, int iterations)
{
    return QStringLiteral("v3:%1:").arg(iterations)
        + sealedParts(pbkdf2Keys(password, salt, iterations), freshIv(), plain);
}

QString v2(const QByteArray &plain, const QByteArray &password, const QByteArray &salt)
{
    // The v2 prefix carries no iteration count, so the count is fixed here, while v3 writes its
    // own into the text.
    return QStringLiteral("v2:") + sealedParts(pbkdf2Keys(password, salt, 210000), freshIv(), plain);
}

QString unversioned(const QByteArray &plain, const QByteArray &password, const QByteArray &salt)
{
    return sealedParts(unversionedKeys(password, salt), freshIv(), plain);
}

} // namespace IndependentWriter
