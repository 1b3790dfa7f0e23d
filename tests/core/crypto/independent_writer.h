#pragma once

#include <QByteArray>
#include <QString>

// A second writer of field texts for the tests, built straight on OpenSSL's one-shot
// calls (PKCS5_PBKDF2_HMAC, SHA512, EVP AES-256-CBC with its own PKCS#7 padding, HMAC),
// sharing no code with the product. Texts it writes must decrypt with ours, whatever
// version and count it is told to use.
namespace IndependentWriter {

QByteArray pbkdf2Keys(const QByteArray &password, const QByteArray &salt, int iterations);
// SHA-512 of the password bytes followed by the salt's Base64 text.
QByteArray unversionedKeys(const QByteArray &password, const QByteArray &salt);

// "<iv>:<ciphertext>:<mac>" of `plain` (any bytes) under 64 key bytes. Without
// `pkcs7`, `plain` must be whole blocks and is encrypted as it is, so a test can write a
// text whose MAC is right and whose padding is wrong.
QString sealedParts(const QByteArray &keys, const QByteArray &iv, const QByteArray &plain, bool pkcs7 = true);

QString v3(const QByteArray &plain, const QByteArray &password, const QByteArray &salt, int iterations);
QString v2(const QByteArray &plain, const QByteArray &password, const QByteArray &salt);
QString unversioned(const QByteArray &plain, const QByteArray &password, const QByteArray &salt);

} // namespace IndependentWriter
