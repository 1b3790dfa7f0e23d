#include "core/crypto/key_cache.h"

#include "core/crypto/field_text.h"
#include "core/crypto/pbkdf2.h"
#include "core/crypto/secure_memory.h"
#include "core/logging/log_categories.h"

#include <QHash>
#include <QMutex>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <map>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

// The cache is touched from the user-interface thread and from the warm-up workers that
// store their results, so one mutex guards it. It is never held during a derivation.
// It knows a (password, salt) pair only by a keyed digest: the password is never one of
// its fields nor part of a map key.

namespace {

// HMAC-SHA-256 of the pair under a key drawn once per process: equal digests mean the same
// pair, and a digest read from memory cannot be tested against guessed passwords.
QByteArray pairDigest(const QString &password, const QByteArray &salt)
{
    static const QByteArray processKey = [] {
        QByteArray key(32, Qt::Uninitialized);
        if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), int(key.size())) != 1)
            throw std::runtime_error("OpenSSL: generatore casuale non disponibile.");
        return key;
    }();
    // The password's length first, so no other (password, salt) split gives the same input.
    QByteArray input = password.toUtf8();
    input.prepend(QByteArray::number(input.size()) + ':');
    input.append(salt);
    unsigned char digest[32];
    unsigned int size = 0;
    const bool ok
        = HMAC(EVP_sha256(), processKey.constData(), int(processKey.size()),
              reinterpret_cast<const unsigned char *>(input.constData()), std::size_t(input.size()), digest, &size)
        != nullptr;
    wipeBytes(input);
    if (!ok || size != sizeof digest)
        throw std::runtime_error("OpenSSL: HMAC-SHA-256 non riuscito.");
    return QByteArray(reinterpret_cast<const char *>(digest), sizeof digest);
}

struct InFlight
{
    QFuture<void> future;
    quint64 token = 0; // tells this warm-up's entry from a later one for the same key
};

struct CacheState
{
    QMutex mutex;
    QByteArray pair; // pairDigest() of the pair the keys belong to; empty for none
    std::map<int, std::shared_ptr<const DerivedKeys>> byIterations;
    std::shared_ptr<const DerivedKeys> unversioned;
    // By pair digest and iteration count.
    QHash<QByteArray, InFlight> inFlight;
    quint64 generation = 0;
    quint64 lastToken = 0;
    quint64 derivations = 0;

    bool holdsPair(const QByteArray &digest) const { return !pair.isEmpty() && pair == digest; }

    // Moves the cache to a new pair; keys of the old one are dropped. Running warm-ups
    // stay in flight: they find the pair changed when they end and drop their result.
    void invalidateIfChanged(const QByteArray &digest)
    {
        if (holdsPair(digest))
            return;
        pair = digest;
        byIterations.clear();
        unversioned.reset();
    }
};

// Never destroyed: warm-up workers may still end while the process exits.
CacheState &keyCache()
{
    static CacheState *cache = new CacheState;
    return *cache;
}

void checkIterations(int iterations)
{
    if (iterations < 1 || iterations > FieldFormat::maxIterations)
        throw std::invalid_argument("Numero di iterazioni fuori dai limiti.");
}

std::shared_ptr<const DerivedKeys> pbkdf2Keys(const QString &password, const QByteArray &salt, int iterations)
{
    QByteArray derived = pbkdf2Sha256Sync(password, salt, iterations);
    auto keys = std::make_shared<const DerivedKeys>(derived);
    wipeBytes(derived);
    return keys;
}

// The unversioned format's keys: SHA-512 of the password's UTF-8 followed by the salt's
// Base64 text.
std::shared_ptr<const DerivedKeys> sha512Keys(const QString &password, const QByteArray &salt)
{
    QByteArray input = password.toUtf8() + salt.toBase64();
    unsigned char digest[64];
    unsigned int size = 0;
    const bool ok = EVP_Digest(input.constData(), std::size_t(input.size()), digest, &size, EVP_sha512(), nullptr);
    wipeBytes(input);
    if (!ok || size != sizeof digest)
        throw std::runtime_error("OpenSSL: SHA-512 non riuscito.");
    auto keys = std::make_shared<const DerivedKeys>(QByteArrayView(digest, sizeof digest));
    wipeMemory(digest, sizeof digest);
    return keys;
}

// Runs on a worker: derive, then cache the keys only if the cache still belongs to the
// pair (and no clear happened) since the warm-up started.
void deriveAndCache(QPromise<void> &promise, QString password, const QByteArray &salt, const QByteArray &pair,
    int iterations, const QByteArray &warmUpKey, quint64 token, quint64 generation)
{
    std::shared_ptr<const DerivedKeys> keys;
    std::exception_ptr failure;
    try {
        keys = pbkdf2Keys(password, salt, iterations);
    } catch (...) {
        failure = std::current_exception();
    }
    wipeText(password); // the worker's own copy

    CacheState &cache = keyCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (keys && cache.generation == generation && cache.holdsPair(pair))
            cache.byIterations.try_emplace(iterations, keys);
        const auto entry = cache.inFlight.constFind(warmUpKey);
        if (entry != cache.inFlight.cend() && entry->token == token)
            cache.inFlight.erase(entry);
    }
    if (failure) {
        qCWarning(lcCrypto) << "Derivazione delle chiavi non riuscita";
        promise.setException(failure);
    }
}

} // namespace

std::shared_ptr<const DerivedKeys> KeyCache::keysFor(
    const QString &masterPassword, const QByteArray &salt, std::optional<int> iterations)
{
    if (iterations)
        checkIterations(*iterations);
    const QByteArray pair = pairDigest(masterPassword, salt);
    CacheState &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    cache.invalidateIfChanged(pair);
    if (!iterations) {
        if (!cache.unversioned)
            cache.unversioned = sha512Keys(masterPassword, salt);
        return cache.unversioned;
    }
    if (const auto hit = cache.byIterations.find(*iterations); hit != cache.byIterations.end())
        return hit->second;

    const quint64 generation = cache.generation;
    ++cache.derivations;
    lock.unlock();
    auto keys = pbkdf2Keys(masterPassword, salt, *iterations);
    lock.relock();
    if (cache.generation == generation && cache.holdsPair(pair))
        return cache.byIterations.try_emplace(*iterations, keys).first->second;
    return keys;
}

void KeyCache::adopt(
    const QString &masterPassword, const QByteArray &salt, int iterations, std::shared_ptr<const DerivedKeys> keys)
{
    checkIterations(iterations);
    const QByteArray pair = pairDigest(masterPassword, salt);
    CacheState &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    cache.invalidateIfChanged(pair);
    cache.byIterations.insert_or_assign(iterations, std::move(keys));
}

QFuture<void> KeyCache::warmUp(const QString &masterPassword, const QByteArray &salt, int iterations)
{
    try {
        checkIterations(iterations);
    } catch (...) {
        return QtFuture::makeExceptionalFuture<void>(std::current_exception());
    }
    const QByteArray pair = pairDigest(masterPassword, salt);
    CacheState &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    cache.invalidateIfChanged(pair);
    if (cache.byIterations.contains(iterations))
        return QtFuture::makeReadyFuture();

    const QByteArray warmUpKey = pair + QByteArray::number(iterations);
    if (const auto running = cache.inFlight.constFind(warmUpKey); running != cache.inFlight.cend())
        return running->future;

    const quint64 token = ++cache.lastToken;
    ++cache.derivations;
    // The worker blocks on the mutex before touching the map, so the entry below is in
    // place before the worker can remove it.
    // A copy of the password's characters that only the worker holds, so it can wipe them.
    QFuture<void> future = QtConcurrent::run(deriveAndCache, QString(masterPassword.constData(), masterPassword.size()),
        salt, pair, iterations, warmUpKey, token, cache.generation);
    cache.inFlight.insert(warmUpKey, InFlight {future, token});
    return future;
}

void KeyCache::clear()
{
    CacheState &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    cache.pair.clear();
    cache.byIterations.clear();
    cache.unversioned.reset();
    cache.inFlight.clear();
    ++cache.generation;
}

quint64 KeyCache::generation()
{
    CacheState &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    return cache.generation;
}

quint64 KeyCache::derivationsStarted()
{
    CacheState &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    return cache.derivations;
}
