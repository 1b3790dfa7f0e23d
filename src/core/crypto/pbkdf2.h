#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QString>

// PBKDF2-HMAC-SHA-256 (RFC 8018) with a 64-byte output: the two 32-byte blocks that make
// a field's encryption and MAC keys. Equal bit for bit to OpenSSL's PKCS5_PBKDF2_HMAC,
// but about three times faster: see pbkdf2.cpp.

// The derivation on raw bytes. Throws std::invalid_argument for a count below 1.
QByteArray pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, int iterations);

// The key derivation of the vault: the password is used as its UTF-8 bytes. Runs on the
// calling thread (and one helper thread).
QByteArray pbkdf2Sha256Sync(const QString &password, const QByteArray &salt, int iterations);

// The same derivation on a worker of the global thread pool. A failure reaches the
// future with its own exception type.
QFuture<QByteArray> derivePbkdf2Sha256(const QString &password, const QByteArray &salt, int iterations);
