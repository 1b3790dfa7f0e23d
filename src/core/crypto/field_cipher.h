#pragma once

#include "core/crypto/derived_keys.h"
#include "core/crypto/field_text.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_mac_ctx_st EVP_MAC_CTX;

// AES-256-CBC and HMAC-SHA-256 for one field at a time, encrypt-then-MAC. One object
// keeps its OpenSSL contexts keyed across fields, so a list of fields under the same keys
// pays for the key schedule once. Not for use from two threads at once.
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
    // Sets the cipher's direction, key (when they changed) and IV.
    void startCipher(bool encrypt, const unsigned char *iv);

    EVP_CIPHER_CTX *m_cipher = nullptr;
    EVP_MAC_CTX *m_mac = nullptr;
    std::shared_ptr<const DerivedKeys> m_keys;
    int m_cipherDirection = -1; // -1: not keyed, 0: decrypting, 1: encrypting
};
