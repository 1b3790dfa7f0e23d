#include "core/crypto/field_cipher.h"

#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/secure_memory.h"

#include <QStringDecoder>

#include <algorithm>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

// Fetching an algorithm is costly in OpenSSL 3; fetch each once for the process.
EVP_CIPHER *fetchedCipher(const char *name)
{
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (!cipher)
        throw std::runtime_error(std::string("OpenSSL: ") + name + " non disponibile.");
    return cipher;
}

EVP_CIPHER *aes256Cbc()
{
    static EVP_CIPHER *cipher = fetchedCipher("AES-256-CBC");
    return cipher;
}

EVP_CIPHER *aes256Ecb()
{
    static EVP_CIPHER *cipher = fetchedCipher("AES-256-ECB");
    return cipher;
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
    : m_encrypt(EVP_CIPHER_CTX_new())
    , m_decrypt(EVP_CIPHER_CTX_new())
{
    if (!m_encrypt || !m_decrypt) {
        EVP_CIPHER_CTX_free(m_encrypt);
        EVP_CIPHER_CTX_free(m_decrypt);
        throw std::bad_alloc();
    }
}

FieldCipher::~FieldCipher()
{
    // Both free functions wipe the key schedules they hold; the pads wipe themselves.
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
}

void FieldCipher::useKeys(const std::shared_ptr<const DerivedKeys> &keys)
{
    if (keys == m_keys)
        return;
    m_keys = keys;
    m_encryptKeyed = m_decryptKeyed = false;
    m_pads.reset();
    if (m_keys)
        m_pads.emplace(m_keys->macKey(), std::size_t(DerivedKeys::keySize));
}

void FieldCipher::requireKeys() const
{
    if (!m_keys)
        throw std::logic_error("FieldCipher: nessuna chiave.");
}

void FieldCipher::mac(const unsigned char *iv, const unsigned char *data, qsizetype size, unsigned char *out)
{
    requireKeys();
    m_pads->mac(iv, FieldFormat::ivSize, data, std::size_t(size), out);
}

QString FieldCipher::sealText(const QString &plainText, int iterations)
{
    unsigned char iv[FieldFormat::ivSize];
    if (RAND_bytes(iv, sizeof iv) != 1)
        throw std::runtime_error("OpenSSL: generatore casuale non disponibile.");
    QByteArray plain = plainText.toUtf8();
    const Sealed sealed = seal(plain, iv);
    wipeBytes(plain);
    return FieldFormat::formatV3(iterations, iv, sealed.ciphertext.data(), sealed.ciphertext.size(), sealed.mac.data());
}

FieldCipher::Sealed FieldCipher::seal(QByteArrayView plain, const unsigned char *iv)
{
    requireKeys();
    const qsizetype padding = FieldFormat::blockSize - plain.size() % FieldFormat::blockSize;
    PlainBytes padded;
    padded.bytes.resize(plain.size() + padding);
    std::copy(plain.begin(), plain.end(), padded.bytes.begin());
    std::fill(padded.bytes.begin() + plain.size(), padded.bytes.end(), static_cast<unsigned char>(padding));

    Sealed sealed;
    sealed.ciphertext.resize(padded.bytes.size());
    int written = 0;
    // The key schedule once per keys; later fields only set their IV.
    if (!EVP_CipherInit_ex2(m_encrypt, m_encryptKeyed ? nullptr : aes256Cbc(),
            m_encryptKeyed ? nullptr : m_keys->encryptionKey(), iv, 1, nullptr))
        opensslFailure("AES init");
    if (!m_encryptKeyed)
        EVP_CIPHER_CTX_set_padding(m_encrypt, 0); // the padding is ours; it survives IV-only starts
    m_encryptKeyed = true;
    if (!EVP_EncryptUpdate(m_encrypt, sealed.ciphertext.data(), &written, padded.bytes.data(), int(padded.bytes.size()))
        || written != padded.bytes.size())
        opensslFailure("AES");
    mac(iv, sealed.ciphertext.data(), sealed.ciphertext.size(), sealed.mac.data());
    return sealed;
}

void FieldCipher::openInto(const FieldFormat::ParsedField &field, FieldFormat::Bytes &plain)
{
    requireKeys();
    std::array<unsigned char, FieldFormat::macSize> expected;
    mac(field.iv.data(), field.ciphertext.data(), field.ciphertext.size(), expected.data());
    // CRYPTO_memcmp looks at every byte whatever the first difference, so the time taken
    // says nothing about how much of a forged MAC was right.
    if (field.mac.size() != FieldFormat::macSize
        || CRYPTO_memcmp(expected.data(), field.mac.data(), FieldFormat::macSize) != 0)
        throw WrongMasterPasswordException();

    if (!m_decryptKeyed) {
        if (!EVP_CipherInit_ex2(m_decrypt, aes256Ecb(), m_keys->encryptionKey(), nullptr, 0, nullptr))
            opensslFailure("AES init");
        EVP_CIPHER_CTX_set_padding(m_decrypt, 0);
        m_decryptKeyed = true;
    }
    const qsizetype size = field.ciphertext.size();
    if (size == 0)
        throw WrongMasterPasswordException(); // no block, so no padding to check
    plain.resize(size);
    int written = 0;
    if (!EVP_DecryptUpdate(m_decrypt, plain.data(), &written, field.ciphertext.data(), int(size)) || written != size)
        opensslFailure("AES");
    // CBC: each decrypted block XOR the ciphertext block before it, the first XOR the IV.
    for (qsizetype i = 0; i < FieldFormat::blockSize; ++i)
        plain[i] ^= field.iv[i];
    for (qsizetype i = FieldFormat::blockSize; i < size; ++i)
        plain[i] ^= field.ciphertext[i - FieldFormat::blockSize];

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
