/*
 * Checks a downloaded archive against its manifest entry and throws at the first failed check.
 * verifyReleaseArchive decodes the key, digest and signature strictly, hashes the file, compares
 * the digests and finally verifies the signature. The cheap checks come first, so a malformed
 * entry is refused before the archive is read.
 */
#include "core/update/release_verification.h"

#include "core/update/update_failure.h"

#include <QCryptographicHash>
#include <QFile>

#include <memory>
#include <openssl/evp.h>

namespace {

constexpr qsizetype kEd25519KeyBytes = 32;
constexpr qsizetype kEd25519SignatureBytes = 64;
constexpr qsizetype kSha256Bytes = 32;

// Lets std::unique_ptr release the OpenSSL object on every return path.
struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// Canonical Base64 only: the standard alphabet with padding, encoding back to the same text.
std::optional<QByteArray> strictBase64(const QString &text)
{
    const QByteArray latin1 = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(latin1, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding again catches what the decoder tolerates: "QQ" without padding decodes to one byte
    // but encodes back as "QQ==", so it is refused.
    if (!decoded || decoded.decoded.toBase64() != latin1)
        return std::nullopt;
    return decoded.decoded;
}

// Lower- or upper-case hex of exactly `bytes` bytes.
std::optional<QByteArray> strictHex(const QString &text, qsizetype bytes)
{
    if (text.size() != bytes * 2)
        return std::nullopt;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F'))
            return std::nullopt;
    }
    return QByteArray::fromHex(text.toLatin1());
}

bool ed25519Verifies(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    const std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char *>(publicKey.constData()), size_t(publicKey.size())));
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing and OpenSSL accepts no
    // separate one for it.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means verified. OpenSSL may return a negative value on errors, which a plain
    // conversion to bool would take for success.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
               size_t(message.size()))
        == 1;
}

} // namespace

QByteArray sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read error midway returns empty instead of the hash of a partial file.
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

void verifyReleaseArchive(const QString &archivePath, const PlatformUpdateInfo &entry, const QString &publicKeyBase64)
{
    namespace m = release_verification_messages;
    if (!entry.carriesSignature())
        throw UpdateFailure(m::kUnsigned);
    const std::optional<QByteArray> publicKey = strictBase64(publicKeyBase64);
    if (!publicKey || publicKey->size() != kEd25519KeyBytes)
        throw UpdateFailure(m::kBadKey);
    const std::optional<QByteArray> expectedDigest = strictHex(entry.sha256, kSha256Bytes);
    const std::optional<QByteArray> signature = strictBase64(entry.signature);
    // A malformed digest is reported with the signature message too; kDigestMismatch is kept for a
    // well-formed digest that differs.
    if (!expectedDigest || !signature || signature->size() != kEd25519SignatureBytes)
        throw UpdateFailure(m::kBadSignature);

    const QByteArray digest = sha256OfFile(archivePath);
    // Empty means the read failed. An empty archive still hashes to 32 bytes and goes on to the
    // comparison.
    if (digest.size() != kSha256Bytes)
        throw UpdateFailure(m::kUnreadable);
    // Raw bytes are compared, so the letter case of the manifest's hex does not matter.
    if (digest != *expectedDigest)
        throw UpdateFailure(m::kDigestMismatch);
    // The signature is checked over the digest just computed from the file, never over
    // the manifest's copy of it.
    if (!ed25519Verifies(*publicKey, digest, *signature))
        throw UpdateFailure(m::kBadSignature);
}
