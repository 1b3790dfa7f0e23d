#pragma once

#include "core/crypto/derived_keys.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// The field cipher of the vault and the front of the process-wide cache of derived keys
// (key_cache.h). Everything is static: instances carry no state, and every caller shares
// one cache.
//
// Keys are derived once per (master password, salt, iteration count) and kept until
// clearKeyCache() or until another master password or salt is used. Warm-ups derive on
// a worker so the user-interface thread never waits for PBKDF2; encryptData and
// decryptData derive on the calling thread only on a cache miss.
class EncryptionHelper
{
public:
    // 16 bytes from OpenSSL's CSPRNG: a user's salt, and every field's IV.
    static QByteArray generateSalt();

    // The "v3" text of `plainText` under keys of 600000 iterations, with a fresh IV.
    static QString encryptData(const QString &plainText, const QString &masterPassword, const QByteArray &salt);
    // The plain text of a field text of any version. Throws InvalidCiphertextException
    // for a malformed text, WrongMasterPasswordException for a MAC or padding mismatch,
    // PlainTextEncodingException when a good MAC covers bytes that are not UTF-8.
    static QString decryptData(const QString &fieldText, const QString &masterPassword, const QByteArray &salt);

    // True unless the text is a "v3" text with exactly 600000 iterations.
    static bool needsReEncryption(QStringView fieldText);
    // The iteration count a field text's keys need (none for the unversioned form and for
    // anything unreadable): warm exactly this before checking a password against a field.
    static std::optional<int> iterationsOf(QStringView fieldText);

    // Derives the keys for `iterations` on a worker and caches them. Two calls for the
    // same combination while one runs share that one derivation (the same future); a
    // cached combination completes at once. A result that arrives after clearKeyCache()
    // or after the cache moved to another password or salt is dropped. Await with
    // QCoro (`co_await`) or QFuture's own means. A count outside 1..10,000,000 fails.
    static QFuture<void> warmUpKeys(const QString &masterPassword, const QByteArray &salt, int iterations = 600000);
    // The 600000-iteration keys and, with `includeLegacy`, the 210000-iteration keys of
    // "v2" texts; completes when all have, failing if any failed.
    static QFuture<void> warmUpForFormats(const QString &masterPassword, const QByteArray &salt, bool includeLegacy);

    // Caches keys another process of this user derived for the pair (the 64 bytes of the
    // derivation, as DerivedKeys holds them), so this one need not derive them again.
    static void adoptKeys(
        const QString &masterPassword, const QByteArray &salt, int iterations, QByteArrayView derived);

    // Forgets the remembered pair and every key (their bytes are wiped once no running
    // operation uses them), forgets running warm-ups, and raises keyCacheGeneration().
    static void clearKeyCache();
    static quint64 keyCacheGeneration();
    // PBKDF2 derivations the cache has started since the process began (warm-ups and
    // synchronous misses): tells a shared warm-up from a duplicated one.
    static quint64 derivationsStarted();

    // The keys for a combination; `iterations` none selects the unversioned SHA-512 keys.
    // Derives on the calling thread on a miss. Throws std::invalid_argument for a count
    // outside 1..10,000,000.
    static std::shared_ptr<const DerivedKeys> keysFor(
        const QString &masterPassword, const QByteArray &salt, std::optional<int> iterations);
};
