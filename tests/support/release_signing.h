#pragma once

// Signs test archives as a release is signed: a throw-away Ed25519 key made per test run,
// the signature over the SHA-256 digest of the archive's bytes. Header-only, OpenSSL.

#include "core/update/platform_update_info.h"

#include <QCryptographicHash>
#include <QFile>

#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

class ThrowAwaySigningKey
{
public:
    ThrowAwaySigningKey()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY *key = nullptr;
        if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &key) != 1)
            throw std::runtime_error("no Ed25519 key");
        m_key.reset(key);
    }

    // The raw public key in Base64, as the build setting holds it.
    QString publicKeyBase64() const
    {
        unsigned char raw[32];
        size_t length = sizeof raw;
        if (EVP_PKEY_get_raw_public_key(m_key.get(), raw, &length) != 1)
            throw std::runtime_error("no public key");
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), qsizetype(length)).toBase64());
    }

    QByteArray sign(const QByteArray &message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        unsigned char signature[64];
        size_t length = sizeof signature;
        if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1
            || EVP_DigestSign(context.get(), signature, &length,
                   reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
                != 1)
            throw std::runtime_error("signing failed");
        return QByteArray(reinterpret_cast<const char *>(signature), qsizetype(length));
    }

    // A manifest entry for `archive` with its digest and signature filled in.
    PlatformUpdateInfo signedEntry(const QByteArray &archive, const QString &version, const QString &url) const
    {
        const QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256);
        return PlatformUpdateInfo {
            version, url, QString(), QString::fromLatin1(digest.toHex()), QString::fromLatin1(sign(digest).toBase64())};
    }

private:
    struct Free
    {
        void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, Free> m_key;
};
