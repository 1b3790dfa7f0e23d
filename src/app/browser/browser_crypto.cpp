/*
 * Wraps the libsodium calls the browser channel needs: key pairs, random bytes, sealing and
 * opening of boxes, and the code that both sides show while pairing. Functions that call libsodium
 * first make sure it is initialised. Sizes are checked before the raw pointers are passed on,
 * because the C functions assume buffers of fixed length. Bad keys make seal() throw, while open()
 * answers bad input of any kind with nullopt.
 */
#include "browser_crypto.h"

#include <sodium.h>
#include <stdexcept>

namespace browsercrypto {

namespace {

void ensureInitialised()
{
    // A static local is initialised once, even with several threads. sodium_init() returns 1 if
    // the library was already set up, hence the test for >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("Impossibile avviare la cifratura del canale del browser.");
}

const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

unsigned char *bytes(QByteArray &array)
{
    // data() detaches a shared array, so writing through this pointer leaves other copies alone.
    return reinterpret_cast<unsigned char *>(array.data());
}

} // namespace

KeyPair generateKeyPair()
{
    ensureInitialised();
    KeyPair pair {QByteArray(crypto_box_PUBLICKEYBYTES, '\0'), QByteArray(crypto_box_SECRETKEYBYTES, '\0')};
    crypto_box_keypair(bytes(pair.publicKey), bytes(pair.secretKey));
    return pair;
}

QByteArray publicKeyOf(const QByteArray &secretKey)
{
    ensureInitialised();
    QByteArray publicKey(crypto_box_PUBLICKEYBYTES, '\0');
    // A secret key of the wrong length gives an empty result instead of an exception.
    if (secretKey.size() != crypto_box_SECRETKEYBYTES
        || crypto_scalarmult_base(bytes(publicKey), bytes(secretKey)) != 0)
        return {};
    return publicKey;
}

bool isPublicKey(const QByteArray &key)
{
    return key.size() == crypto_box_PUBLICKEYBYTES;
}

QByteArray randomBytes(int size)
{
    ensureInitialised();
    QByteArray out(size, '\0');
    randombytes_buf(out.data(), static_cast<size_t>(size));
    return out;
}

Sealed seal(const QByteArray &plain, const QByteArray &theirPublicKey, const QByteArray &ourSecretKey)
{
    ensureInitialised();
    if (theirPublicKey.size() != crypto_box_PUBLICKEYBYTES || ourSecretKey.size() != crypto_box_SECRETKEYBYTES)
        throw std::invalid_argument("browser channel key of the wrong size");
    // Each box gets a fresh random nonce, as one must not repeat under the same keys. The box is
    // longer than the text by the 16-byte authentication tag: 100 bytes become 116.
    Sealed sealed {randomBytes(crypto_box_NONCEBYTES), QByteArray(plain.size() + crypto_box_MACBYTES, '\0')};
    if (crypto_box_easy(bytes(sealed.box), bytes(plain), static_cast<unsigned long long>(plain.size()),
            bytes(sealed.nonce), bytes(theirPublicKey), bytes(ourSecretKey))
        != 0)
        throw std::runtime_error("browser channel: sealing failed");
    return sealed;
}

std::optional<QByteArray> open(
    const QByteArray &nonce, const QByteArray &box, const QByteArray &theirPublicKey, const QByteArray &ourSecretKey)
{
    ensureInitialised();
    // The lower bound on the box keeps the size computed below from going negative; a box of
    // exactly 16 bytes opens to an empty text.
    if (nonce.size() != crypto_box_NONCEBYTES || box.size() < static_cast<int>(crypto_box_MACBYTES)
        || theirPublicKey.size() != crypto_box_PUBLICKEYBYTES || ourSecretKey.size() != crypto_box_SECRETKEYBYTES)
        return std::nullopt;
    QByteArray plain(box.size() - static_cast<int>(crypto_box_MACBYTES), '\0');
    if (crypto_box_open_easy(bytes(plain), bytes(box), static_cast<unsigned long long>(box.size()), bytes(nonce),
            bytes(theirPublicKey), bytes(ourSecretKey))
        != 0)
        return std::nullopt;
    return plain;
}

// The order of the keys matters: both sides must hash the browser's key first, or their codes
// differ.
QString pairingCode(const QByteArray &browserPublicKey, const QByteArray &appPublicKey)
{
    ensureInitialised();
    // SHA-512 because TweetNaCl has it too.
    const QByteArray input = QByteArrayLiteral("velandra-pairing") + browserPublicKey + appPublicKey;
    unsigned char digest[crypto_hash_sha512_BYTES];
    crypto_hash_sha512(digest, bytes(input), static_cast<unsigned long long>(input.size()));
    const quint32 number
        = (quint32(digest[0]) << 24) | (quint32(digest[1]) << 16) | (quint32(digest[2]) << 8) | quint32(digest[3]);
    // The first four digest bytes form a big-endian number, cut to six digits with leading zeros:
    // 4000000042 leaves 42, shown as "000 042".
    const QString digits = QStringLiteral("%1").arg(number % 1000000, 6, 10, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char(' ') + digits.mid(3);
}

} // namespace browsercrypto
