#include "core/crypto/encryption_helper.h"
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
#include <stdexcept>

// The cache is touched from the user-interface thread and from the warm-up workers that
// store their results, so one mutex guards it. It is never held during a derivation.

namespace {

struct InFlight
{
    QFuture<void> future;
    quint64 token = 0; // tells this warm-up's entry from a later one for the same key
};

struct KeyCache
{
    QMutex mutex;
    bool hasPair = false;
    QString password;
    QString saltText;
    std::map<int, std::shared_ptr<const DerivedKeys>> byIterations;
    std::shared_ptr<const DerivedKeys> unversioned;
    QHash<QString, InFlight> inFlight;
    quint64 generation = 0;
    quint64 lastToken = 0;
    quint64 derivations = 0;

    bool holdsPair(const QString &otherPassword, const QString &otherSaltText) const
    {
        return hasPair && password == otherPassword && saltText == otherSaltText;
    }

    // Moves the cache to a new pair; keys of the old one are dropped. Running warm-ups
    // stay in flight: they find the pair changed when they end and drop their result.
    void invalidateIfChanged(const QString &newPassword, const QString &newSaltText)
    {
        if (holdsPair(newPassword, newSaltText))
            return;
        hasPair = true;
        password = newPassword;
        saltText = newSaltText;
        byIterations.clear();
        unversioned.reset();
    }
};

// Never destroyed: warm-up workers may still end while the process exits.
KeyCache &keyCache()
{
    static KeyCache *cache = new KeyCache;
    return *cache;
}

QString saltTextOf(const QByteArray &salt)
{
    return QString::fromLatin1(salt.toBase64());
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
std::shared_ptr<const DerivedKeys> sha512Keys(const QString &password, const QString &saltText)
{
    QByteArray input = password.toUtf8() + saltText.toLatin1();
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
void deriveAndCache(QPromise<void> &promise, const QString &password, const QByteArray &salt, const QString &saltText,
    int iterations, const QString &warmUpKey, quint64 token, quint64 generation)
{
    std::shared_ptr<const DerivedKeys> keys;
    std::exception_ptr failure;
    try {
        keys = pbkdf2Keys(password, salt, iterations);
    } catch (...) {
        failure = std::current_exception();
    }

    KeyCache &cache = keyCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (keys && cache.generation == generation && cache.holdsPair(password, saltText))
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

std::shared_ptr<const DerivedKeys> EncryptionHelper::_keysFor(
    const QString &masterPassword, const QByteArray &salt, std::optional<int> iterations)
{
    if (iterations)
        checkIterations(*iterations);
    const QString saltText = saltTextOf(salt);
    KeyCache &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    cache.invalidateIfChanged(masterPassword, saltText);
    if (!iterations) {
        if (!cache.unversioned)
            cache.unversioned = sha512Keys(masterPassword, saltText);
        return cache.unversioned;
    }
    if (const auto hit = cache.byIterations.find(*iterations); hit != cache.byIterations.end())
        return hit->second;

    const quint64 generation = cache.generation;
    ++cache.derivations;
    lock.unlock();
    auto keys = pbkdf2Keys(masterPassword, salt, *iterations);
    lock.relock();
    if (cache.generation == generation && cache.holdsPair(masterPassword, saltText))
        return cache.byIterations.try_emplace(*iterations, keys).first->second;
    return keys;
}

QFuture<void> EncryptionHelper::warmUpKeys(const QString &masterPassword, const QByteArray &salt, int iterations)
{
    try {
        checkIterations(iterations);
    } catch (...) {
        return QtFuture::makeExceptionalFuture<void>(std::current_exception());
    }
    const QString saltText = saltTextOf(salt);
    KeyCache &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    cache.invalidateIfChanged(masterPassword, saltText);
    if (cache.byIterations.contains(iterations))
        return QtFuture::makeReadyFuture();

    const QString warmUpKey = masterPassword + u' ' + saltText + u' ' + QString::number(iterations);
    if (const auto running = cache.inFlight.constFind(warmUpKey); running != cache.inFlight.cend())
        return running->future;

    const quint64 token = ++cache.lastToken;
    ++cache.derivations;
    // The worker blocks on the mutex before touching the map, so the entry below is in
    // place before the worker can remove it.
    QFuture<void> future = QtConcurrent::run(
        deriveAndCache, masterPassword, salt, saltText, iterations, warmUpKey, token, cache.generation);
    cache.inFlight.insert(warmUpKey, InFlight {future, token});
    return future;
}

QFuture<void> EncryptionHelper::warmUpForFormats(
    const QString &masterPassword, const QByteArray &salt, bool includeLegacy)
{
    QFuture<void> current = warmUpKeys(masterPassword, salt, FieldFormat::currentIterations);
    if (!includeLegacy)
        return current;
    QList<QFuture<void>> all {current, warmUpKeys(masterPassword, salt, FieldFormat::v2Iterations)};
    return QtFuture::whenAll(all.begin(), all.end()).then([](const QList<QFuture<void>> &done) {
        for (QFuture<void> warmUp : done)
            warmUp.waitForFinished(); // rethrows the first failure
    });
}

void EncryptionHelper::clearKeyCache()
{
    KeyCache &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    cache.hasPair = false;
    cache.password.clear();
    cache.saltText.clear();
    cache.byIterations.clear();
    cache.unversioned.reset();
    cache.inFlight.clear();
    ++cache.generation;
}

quint64 EncryptionHelper::keyCacheGeneration()
{
    KeyCache &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    return cache.generation;
}

quint64 EncryptionHelper::derivationsStarted()
{
    KeyCache &cache = keyCache();
    QMutexLocker lock(&cache.mutex);
    return cache.derivations;
}
