#include "core/crypto/self_test.h"

#include "core/crypto/field_cipher.h"
#include "core/crypto/pbkdf2.h"

#include <exception>
#include <functional>
#include <memory>
#include <openssl/evp.h>

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

QByteArray bytesOf(const unsigned char *data, qsizetype size)
{
    return QByteArray(reinterpret_cast<const char *>(data), size);
}

QByteArray digest(const EVP_MD *md, const QByteArray &input)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(input.constData(), std::size_t(input.size()), out, &size, md, nullptr))
        return {};
    return bytesOf(out, size);
}

// FIPS 180-2, appendix A.1 and C.1: the message "abc".
bool sha1Works()
{
    return digest(EVP_sha1(), "abc") == hex("a9993e364706816aba3e25717850c26c9cd0d89d");
}

bool sha512Works()
{
    return digest(EVP_sha512(), "abc")
        == hex("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
               "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

// RFC 4231, test case 2. HMAC pads a short key with zeros to the block size, so the key
// "Jefe" and "Jefe" followed by 28 zero bytes (the 32-byte MAC key the cipher takes) give
// the same MAC; the message is split where the cipher expects the IV to end.
bool hmacSha256Works()
{
    QByteArray keys(64, '\0');
    keys.replace(32, 4, "Jefe");
    FieldCipher cipher;
    cipher.useKeys(std::make_shared<const DerivedKeys>(keys));
    const QByteArray message("what do ya want for nothing?");
    unsigned char mac[32];
    cipher.mac(reinterpret_cast<const unsigned char *>(message.constData()),
        reinterpret_cast<const unsigned char *>(message.constData()) + 16, message.size() - 16, mac);
    return bytesOf(mac, 32) == hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt. The field cipher pads four whole blocks with a
// fifth; the first four ciphertext blocks are the published ones, and opening the result
// must give the plain text back.
bool aes256CbcWorks()
{
    const QByteArray key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = hex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray expected = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    FieldCipher cipher;
    cipher.useKeys(std::make_shared<const DerivedKeys>(key + QByteArray(32, '\x11')));
    const FieldCipher::Sealed sealed = cipher.seal(plain, reinterpret_cast<const unsigned char *>(iv.constData()));
    if (bytesOf(sealed.ciphertext.data(), sealed.ciphertext.size()).left(64) != expected)
        return false;
    FieldFormat::ParsedField field;
    field.iv.append(reinterpret_cast<const unsigned char *>(iv.constData()), iv.size());
    field.ciphertext = sealed.ciphertext;
    field.mac.append(sealed.mac.data(), qsizetype(sealed.mac.size()));
    return cipher.openBytes(field) == plain;
}

// RFC 7914, section 11: both PBKDF2-HMAC-SHA256 vectors (64 bytes each).
bool pbkdf2Works()
{
    return pbkdf2HmacSha256("passwd", "salt", 1)
        == hex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
               "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783")
        && pbkdf2HmacSha256("Password", "NaCl", 80000)
        == hex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
               "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

} // namespace

std::optional<QString> cryptoSelfTestFailure()
{
    const std::pair<const char *, std::function<bool()>> checks[] = {
        {"SHA-1", sha1Works},
        {"SHA-512", sha512Works},
        {"HMAC-SHA-256", hmacSha256Works},
        {"AES-256-CBC", aes256CbcWorks},
        {"PBKDF2-HMAC-SHA-256", pbkdf2Works},
    };
    for (const auto &[name, check] : checks) {
        bool passed = false;
        try {
            passed = check();
        } catch (const std::exception &) {
            passed = false;
        }
        if (!passed)
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}
