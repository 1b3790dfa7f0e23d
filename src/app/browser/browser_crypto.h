#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The browser channel's cryptography, all of it libsodium's crypto_box (X25519, XSalsa20,
// Poly1305), which the extension's TweetNaCl speaks byte for byte.
namespace browsercrypto {

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};

struct Sealed
{
    QByteArray nonce; // random, one per message
    QByteArray box; // the authentication tag then the ciphertext
};

KeyPair generateKeyPair();

// The public key that belongs to a secret key.
QByteArray publicKeyOf(const QByteArray &secretKey);

bool isPublicKey(const QByteArray &key);

Sealed seal(const QByteArray &plain, const QByteArray &theirPublicKey, const QByteArray &ourSecretKey);

// None when the box was not made with the matching keys or was changed on the way.
std::optional<QByteArray> open(
    const QByteArray &nonce, const QByteArray &box, const QByteArray &theirPublicKey, const QByteArray &ourSecretKey);

QByteArray randomBytes(int size);

// Six digits both sides derive from the two public keys and show; the user sees that they
// are alike, so the keys the app stores are the extension's own. "123 456".
QString pairingCode(const QByteArray &browserPublicKey, const QByteArray &appPublicKey);

} // namespace browsercrypto
