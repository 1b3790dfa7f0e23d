#include "core/crypto/field_cipher.h"

#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/secure_memory.h"

#include <QStringDecoder>

#include <algorithm>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <stdexcept>

namespace {

// Fetching an algorithm is costly in OpenSSL 3; fetch each once for the process.
EVP_CIPHER *aes256Cbc()
{
    static EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    if (!cipher)
        throw std::runtime_error("OpenSSL: AES-256-CBC non disponibile.");
    return cipher;
}

EVP_MAC *hmac()
{
    static EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac)
        throw std::runtime_error("OpenSSL: HMAC non disponibile.");
    return mac;
}

[[noreturn]] void opensslFailure(const char *what)
{
    throw std::runtime_error(std::string("OpenSSL: ") + what + " non riuscito.");
}

// Wipes the plain bytes of one field when the step ends, however it ends.
struct PlainBytes
{
    FieldFormat::Bytes bytes;
    ~PlainBytes() { wipeMemory(bytes.data(), std::size_t(bytes.size())); }
};

} // namespace

FieldCipher::FieldCipher()
    : m_cipher(EVP_CIPHER_CTX_new())
    , m_mac(EVP_MAC_CTX_new(hmac()))
{
    if (!m_cipher || !m_mac) {
        EVP_CIPHER_CTX_free(m_cipher);
        EVP_MAC_CTX_free(m_mac);
        throw std::bad_alloc();
    }
}

FieldCipher::~FieldCipher()
{
    // Both free functions wipe the key schedules they hold.
    EVP_CIPHER_CTX_free(m_cipher);
    EVP_MAC_CTX_free(m_mac);
}

void FieldCipher::useKeys(const std::shared_ptr<const DerivedKeys> &keys)
{
    if (keys == m_keys)
        return;
    m_keys = keys;
    m_cipherDirection = -1;
    char digest[] = "SHA256";
    const OSSL_PARAM params[]
        = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    if (!EVP_MAC_init(m_mac, m_keys->macKey(), DerivedKeys::keySize, params))
        opensslFailure("HMAC init");
}

void FieldCipher::startCipher(bool encrypt, const unsigned char *iv)
{
    const int direction = encrypt ? 1 : 0;
    // Re-keying only when the keys or the direction change: AES's key schedule is the
    // costly part of a one-block field.
    const bool rekey = direction != m_cipherDirection;
    if (!EVP_CipherInit_ex2(
            m_cipher, rekey ? aes256Cbc() : nullptr, rekey ? m_keys->encryptionKey() : nullptr, iv, direction, nullptr))
        opensslFailure("AES init");
    // Padding is ours (checked after the MAC); the setting survives later IV-only starts.
    if (rekey)
        EVP_CIPHER_CTX_set_padding(m_cipher, 0);
    m_cipherDirection = direction;
}

void FieldCipher::mac(const unsigned char *iv, const unsigned char *data, qsizetype size, unsigned char *out)
{
    std::size_t written = 0;
    // A null key restarts the HMAC with the key it already holds.
    if (!EVP_MAC_init(m_mac, nullptr, 0, nullptr) || !EVP_MAC_update(m_mac, iv, FieldFormat::ivSize)
        || !EVP_MAC_update(m_mac, data, std::size_t(size)) || !EVP_MAC_final(m_mac, out, &written, FieldFormat::macSize)
        || written != FieldFormat::macSize)
        opensslFailure("HMAC");
}

FieldCipher::Sealed FieldCipher::seal(QByteArrayView plain, const unsigned char *iv)
{
    if (!m_keys)
        throw std::logic_error("FieldCipher: nessuna chiave.");
    const qsizetype padding = FieldFormat::blockSize - plain.size() % FieldFormat::blockSize;
    PlainBytes padded;
    padded.bytes.resize(plain.size() + padding);
    std::copy(plain.begin(), plain.end(), padded.bytes.begin());
    std::fill(padded.bytes.begin() + plain.size(), padded.bytes.end(), static_cast<unsigned char>(padding));

    Sealed sealed;
    sealed.ciphertext.resize(padded.bytes.size());
    int written = 0;
    startCipher(true, iv);
    if (!EVP_EncryptUpdate(m_cipher, sealed.ciphertext.data(), &written, padded.bytes.data(), int(padded.bytes.size()))
        || written != padded.bytes.size())
        opensslFailure("AES");
    mac(iv, sealed.ciphertext.data(), sealed.ciphertext.size(), sealed.mac.data());
    return sealed;
}

void FieldCipher::openInto(const FieldFormat::ParsedField &field, FieldFormat::Bytes &plain)
{
    if (!m_keys)
        throw std::logic_error("FieldCipher: nessuna chiave.");
    std::array<unsigned char, FieldFormat::macSize> expected;
    mac(field.iv.data(), field.ciphertext.data(), field.ciphertext.size(), expected.data());
    // CRYPTO_memcmp looks at every byte whatever the first difference, so the time taken
    // says nothing about how much of a forged MAC was right.
    if (field.mac.size() != FieldFormat::macSize
        || CRYPTO_memcmp(expected.data(), field.mac.data(), FieldFormat::macSize) != 0)
        throw WrongMasterPasswordException();

    plain.resize(field.ciphertext.size());
    int written = 0;
    startCipher(false, field.iv.data());
    if (!EVP_DecryptUpdate(m_cipher, plain.data(), &written, field.ciphertext.data(), int(field.ciphertext.size()))
        || written != plain.size())
        opensslFailure("AES");

    const int padding = plain.isEmpty() ? 0 : plain.back();
    if (padding < 1 || padding > FieldFormat::blockSize)
        throw WrongMasterPasswordException();
    for (qsizetype i = plain.size() - padding; i < plain.size(); ++i) {
        if (plain[i] != padding)
            throw WrongMasterPasswordException();
    }
    plain.resize(plain.size() - padding);
}

QByteArray FieldCipher::openBytes(const FieldFormat::ParsedField &field)
{
    PlainBytes plain;
    openInto(field, plain.bytes);
    return QByteArray(reinterpret_cast<const char *>(plain.bytes.data()), plain.bytes.size());
}

QString FieldCipher::open(const FieldFormat::ParsedField &field)
{
    PlainBytes plain;
    openInto(field, plain.bytes);
    const QByteArrayView bytes(plain.bytes.data(), plain.bytes.size());
    // Most fields are plain ASCII, which needs no decoder: a vault list is mostly these.
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return QString::fromLatin1(bytes);
    // A byte-order mark at the start is part of the text, not a marker to drop.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw PlainTextEncodingException();
    return text;
}
