#pragma once

#include "core/crypto/derived_keys.h"
#include "core/crypto/field_text.h"
#include "core/crypto/hmac_sha256_pads.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// AES-256-CBC and HMAC-SHA-256 for one field at a time, encrypt-then-MAC. One object
// keeps its AES key schedules and HMAC pad states across fields, so a list of fields
// under the same keys pays for them once and each field costs only its compressions and
// AES blocks. Not for use from two threads at once.
class FieldCipher
{
public:
    FieldCipher();
    ~FieldCipher();
    FieldCipher(const FieldCipher &) = delete;
    FieldCipher &operator=(const FieldCipher &) = delete;

    // Keys for the following calls; keeps the current schedule when they are the same.
    void useKeys(const std::shared_ptr<const DerivedKeys> &keys);

    struct Sealed
    {
        FieldFormat::Bytes ciphertext;
        std::array<unsigned char, FieldFormat::macSize> mac;
    };
    // PKCS#7-pads `plain`, encrypts it under `iv`, and MACs IV followed by ciphertext.
    Sealed seal(QByteArrayView plain, const unsigned char *iv);

    // The "v3" field text of `plainText` under a fresh random IV; `iterations` is the count
    // the keys were derived with, written into the text.
    QString sealText(const QString &plainText, int iterations = FieldFormat::currentIterations);

    // Checks the MAC in constant time, decrypts, and removes the padding. Throws
    // WrongMasterPasswordException when the MAC or the padding is wrong.
    QByteArray openBytes(const FieldFormat::ParsedField &field);
    // As openBytes, decoded as UTF-8; throws PlainTextEncodingException for bytes that are
    // not UTF-8.
    QString open(const FieldFormat::ParsedField &field);

    // HMAC-SHA-256 under the MAC key of the 16 bytes at `iv` followed by `size` bytes.
    void mac(const unsigned char *iv, const unsigned char *data, qsizetype size, unsigned char *out);

private:
    // The padded-away plain bytes of `field` into `plain`.
    void openInto(const FieldFormat::ParsedField &field, FieldFormat::Bytes &plain);
    void requireKeys() const;

    // Encryption is CBC proper. Decryption runs the blocks through AES-256-ECB and XORs
    // each with the ciphertext block before it (the IV for the first), which is CBC
    // decryption without restarting the cipher for every field's IV.
    EVP_CIPHER_CTX *m_encrypt = nullptr;
    EVP_CIPHER_CTX *m_decrypt = nullptr;
    bool m_encryptKeyed = false;
    bool m_decryptKeyed = false;
    std::shared_ptr<const DerivedKeys> m_keys;
    std::optional<HmacSha256Pads> m_pads;
};
