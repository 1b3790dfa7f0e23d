#include "core/crypto/derived_keys.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/pbkdf2.h"
#include "core/crypto/secure_memory.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QTest>

#include <new>
#include <openssl/sha.h>
#include <stdexcept>

namespace {

const QString kMaster = QStringLiteral("master");
const QByteArray kSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
// Slow enough that a warm-up is still running when the test looks at it, on any machine.
constexpr int kSlowCount = 400000;

// Warms a combination and says whether its keys were cached already: a cached
// combination completes at once and starts no derivation.
bool cachedAlready(const QString &master, const QByteArray &salt, int iterations)
{
    const quint64 before = EncryptionHelper::derivationsStarted();
    QFuture<void> warmUp = EncryptionHelper::warmUpKeys(master, salt, iterations);
    const bool immediate = warmUp.isFinished();
    warmUp.waitForFinished();
    return immediate && EncryptionHelper::derivationsStarted() == before;
}

QCoro::Task<int> warmThenCount(QString master, QByteArray salt)
{
    const quint64 before = EncryptionHelper::derivationsStarted();
    co_await EncryptionHelper::warmUpKeys(master, salt, 2000);
    co_return cachedAlready(master, salt, 2000) ? int(EncryptionHelper::derivationsStarted() - before) : -1;
}

} // namespace

class TestKeyCache : public QObject
{
    Q_OBJECT

private slots:
    void init() { EncryptionHelper::clearKeyCache(); }

    void keysAreTheTwoHalvesOfPbkdf2()
    {
        const auto keys = EncryptionHelper::keysFor(kMaster, kSalt, 1000);
        const QByteArray derived = pbkdf2Sha256Sync(kMaster, kSalt, 1000);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(keys->encryptionKey()), 32), derived.left(32));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(keys->macKey()), 32), derived.mid(32));
        QCOMPARE(EncryptionHelper::keysFor(kMaster, kSalt, 1000), keys); // served from the cache
    }

    void unversionedKeysAreSha512OfPasswordAndSaltText()
    {
        const QByteArray input = kMaster.toUtf8() + kSalt.toBase64();
        unsigned char digest[64];
        SHA512(reinterpret_cast<const unsigned char *>(input.constData()), std::size_t(input.size()), digest);
        const auto keys = EncryptionHelper::keysFor(kMaster, kSalt, std::nullopt);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(keys->encryptionKey()), 64),
            QByteArray(reinterpret_cast<const char *>(digest), 64));
    }

    void concurrentWarmUpsShareOneDerivation()
    {
        const quint64 before = EncryptionHelper::derivationsStarted();
        QFuture<void> first = EncryptionHelper::warmUpKeys(kMaster, kSalt, kSlowCount);
        QFuture<void> second = EncryptionHelper::warmUpKeys(kMaster, kSalt, kSlowCount);
        QVERIFY(!first.isFinished());
        second.waitForFinished();
        QVERIFY(first.isFinished()); // the same operation: done together
        QVERIFY(cachedAlready(kMaster, kSalt, kSlowCount));
        QCOMPARE(EncryptionHelper::derivationsStarted(), before + 1);
    }

    void clearDuringAWarmUpDropsItsResult()
    {
        QFuture<void> running = EncryptionHelper::warmUpKeys(kMaster, kSalt, kSlowCount);
        const quint64 generation = EncryptionHelper::keyCacheGeneration();
        EncryptionHelper::clearKeyCache();
        QCOMPARE(EncryptionHelper::keyCacheGeneration(), generation + 1);
        running.waitForFinished(); // its waiters are still answered
        const quint64 before = EncryptionHelper::derivationsStarted();
        QFuture<void> again = EncryptionHelper::warmUpKeys(kMaster, kSalt, kSlowCount);
        QVERIFY(!again.isFinished());
        QCOMPARE(EncryptionHelper::derivationsStarted(), before + 1); // a fresh one, not the dropped one
        again.waitForFinished();
    }

    void resultForAPairNoLongerCurrentIsDropped()
    {
        QFuture<void> running = EncryptionHelper::warmUpKeys(kMaster, kSalt, kSlowCount);
        EncryptionHelper::keysFor(QStringLiteral("another"), kSalt, 1000); // the cache moves on
        running.waitForFinished();
        QVERIFY(cachedAlready(QStringLiteral("another"), kSalt, 1000));
        QVERIFY(!cachedAlready(kMaster, kSalt, kSlowCount));
    }

    void anotherPasswordOrSaltEmptiesTheCache()
    {
        EncryptionHelper::keysFor(kMaster, kSalt, 1000);
        QVERIFY(cachedAlready(kMaster, kSalt, 1000));
        EncryptionHelper::keysFor(kMaster, QByteArray(16, 'x'), std::nullopt);
        QVERIFY(!cachedAlready(kMaster, kSalt, 1000)); // and warms it again
        EncryptionHelper::keysFor(QStringLiteral("master2"), kSalt, std::nullopt);
        QVERIFY(!cachedAlready(kMaster, kSalt, 1000));
    }

    // The cache tells pairs apart by a digest: a password and salt that run together into
    // the same bytes as another pair's are still another pair.
    void pairsThatRunTogetherStayApart()
    {
        EncryptionHelper::keysFor(QStringLiteral("ab"), QByteArray("c"), 1000);
        QVERIFY(!cachedAlready(QStringLiteral("a"), QByteArray("bc"), 1000));
        QVERIFY(!cachedAlready(QStringLiteral("ab"), QByteArray("c"), 1000));
    }

    void warmUpForFormatsWarmsBothCounts()
    {
        EncryptionHelper::warmUpForFormats(kMaster, kSalt, true).waitForFinished();
        QVERIFY(cachedAlready(kMaster, kSalt, 600000));
        QVERIFY(cachedAlready(kMaster, kSalt, 210000));

        EncryptionHelper::clearKeyCache();
        EncryptionHelper::warmUpForFormats(kMaster, kSalt, false).waitForFinished();
        QVERIFY(cachedAlready(kMaster, kSalt, 600000));
        QVERIFY(!cachedAlready(kMaster, kSalt, 210000));
    }

    void warmUpIsAwaitable() { QCOMPARE(QCoro::waitFor(warmThenCount(kMaster, kSalt)), 1); }

    void countsOutsideTheBoundFail_data()
    {
        QTest::addColumn<int>("iterations");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("above ten million") << 10'000'001;
    }

    void countsOutsideTheBoundFail()
    {
        QFETCH(int, iterations);
        QFuture<void> failed = EncryptionHelper::warmUpKeys(kMaster, kSalt, iterations);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, failed.waitForFinished());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EncryptionHelper::keysFor(kMaster, kSalt, iterations));
    }

    // A secret held alone is overwritten in place; one shared with another holder is left
    // to it, neither corrupted under it nor copied to be wiped.
    void wipesOverwriteOnlyWhatTheyHoldAlone()
    {
        QString alone = QStringLiteral("Segreto-1!");
        alone.detach();
        QVERIFY(wipeText(alone));
        QVERIFY(alone.isEmpty());
        QByteArray aloneBytes("Segreto-1!");
        QVERIFY(wipeBytes(aloneBytes));

        QString shared = QStringLiteral("Segreto-2!");
        shared.detach();
        const QString holder = shared;
        QVERIFY(!wipeText(shared));
        QVERIFY(shared.isEmpty());
        QCOMPARE(holder, QStringLiteral("Segreto-2!"));
        QVERIFY(holder.isDetached()); // the only holder now: its own wipe is real
    }

    // The cache lets go of its keys on clear; the keys wipe their bytes when they go.
    void clearReleasesKeysAndKeysWipeThemselves()
    {
        std::weak_ptr<const DerivedKeys> cached = EncryptionHelper::keysFor(kMaster, kSalt, 1000);
        QVERIFY(!cached.expired());
        EncryptionHelper::clearKeyCache();
        QVERIFY(cached.expired());

        alignas(DerivedKeys) unsigned char storage[sizeof(DerivedKeys)];
        const QByteArray bytes(64, '\x5a');
        auto *keys = new (storage) DerivedKeys(bytes);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(keys->encryptionKey()), 64), bytes);
        keys->~DerivedKeys();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(storage), sizeof storage), QByteArray(sizeof storage, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestKeyCache)
#include "tst_key_cache.moc"
