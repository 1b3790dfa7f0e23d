/*
 * Follows the master password from being set or loaded, through storage and key warm-up, to the
 * locks that drop it. The fixture's m_store reads and writes the same entries as the notifier's
 * own storage, so a test can prepare or inspect them from outside, while FailingSecureStorage
 * covers the error paths. LegacyCheck answers the question asked during warm-up and can hold it
 * open. Key cache counters belong to EncryptionHelper as a whole and keep growing, so tests
 * compare them with a value taken just before the step.
 */
#include "../../support/failing_secure_storage.h"
#include "../../support/wait_for.h"
#include "app/state/account_change_guard.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "core/async/next_emission.h"
#include "core/crypto/encryption_helper.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

namespace {

// The backend's legacy-rows question, answered when the test opens the gate.
class LegacyCheck : public QObject
{
    Q_OBJECT

public:
    enum Answer { No, Yes, Fails };
    Answer answer = No;
    bool gated = false;

    QCoro::Task<bool> ask()
    {
        // Waits for an emission still to come, so open() must be emitted after ask() has started;
        // an earlier one is missed. The answer is read only after the wait.
        if (gated)
            co_await nextEmission(this, &LegacyCheck::open);
        if (answer == Fails)
            throw std::runtime_error("Exception: rete assente");
        co_return answer == Yes;
    }

signals:
    void open();
};

const QString userId = QStringLiteral("user-n");
// Has to match the key that MasterPasswordStorage forms for userId. The same text is repeated in
// the cleanup list of init().
const QString storedKey = QStringLiteral("MASTER_PASSWORD_user-n");

} // namespace

class TestMasterPasswordNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<SecureStorageService> m_store = createStorageService();
    LegacyCheck m_legacy;
    BreachCheckCache m_breaches {nullptr};

    // Builds a notifier for the fixed user and returns it once its preferences are loaded, so a
    // spy attached afterwards does not count the signal that ends loading.
    std::unique_ptr<MasterPasswordNotifier> notifier(
        std::unique_ptr<SecureStorageService> storage = createStorageService())
    {
        auto made = std::make_unique<MasterPasswordNotifier>(m_breaches,
            std::make_unique<MasterPasswordStorage>(std::move(storage), [] { return userId; }),
            [this] { return m_legacy.ask(); });
        // Loading may already be over at this point. Waiting then would be for a signal that has
        // passed, and would use up the full ten seconds.
        if (!made->isLoaded()) {
            QSignalSpy changed(made.get(), &MasterPasswordNotifier::changed);
            changed.wait(10000);
        }
        return made;
    }
    std::optional<QString> stored(const QString &key) { return runTask(m_store->read(key)); }

private slots:
    // The diagnostics these cases look for go to the debug log.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velandra.app.debug=true")); }

    void init()
    {
        // Entries outlive the notifier that wrote them, so a password or preference from an
        // earlier test would change what the next one loads.
        for (const char *key : {"MASTER_PASSWORD_user-n", "BIOMETRIC_UNLOCK_ENABLED", "LOCK_WHILE_IN_TRAY"})
            runTask(m_store->deleteKey(QString::fromLatin1(key)));
        m_legacy.answer = LegacyCheck::No;
        m_legacy.gated = false;
    }

    void loadsBothPreferencesThenNotifies()
    {
        // Both values are the opposite of the defaults, false for biometric and true for the tray
        // lock, so the checks below pass only if the entries were really read.
        runTask(m_store->write(QStringLiteral("BIOMETRIC_UNLOCK_ENABLED"), QStringLiteral("true")));
        runTask(m_store->write(QStringLiteral("LOCK_WHILE_IN_TRAY"), QStringLiteral("false")));
        auto n = notifier();
        QVERIFY(n->isLoaded());
        QVERIFY(n->biometricEnabled());
        QVERIFY(!n->lockWhileInTray());
        QVERIFY(!n->unlocked());
    }

    void unreadablePreferencesKeepTheirDefaults()
    {
        // Must be set before the notifier is built, since the loads run while the helper waits. An
        // expected message that never arrives fails the test, which is why the debug category is
        // switched on in initTestCase().
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("^Preferenza di sblocco biometrico non leggibile dallo storage: Archivio sicuro"));
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("^Preferenza di blocco nel tray non leggibile dallo storage: Archivio sicuro"));
        auto n = notifier(std::make_unique<FailingSecureStorage>());
        // A failed read still counts as loaded; otherwise anything waiting for the preferences
        // would wait forever.
        QVERIFY(n->isLoaded());
        QVERIFY(!n->biometricEnabled());
        QVERIFY(n->lockWhileInTray());
    }

    void unlockStoresThePasswordThenNotifies()
    {
        auto n = notifier();
        QSignalSpy changed(n.get(), &MasterPasswordNotifier::changed);
        runTask(n->setMasterPassword(QStringLiteral("Mp-1")));
        QCOMPARE(n->masterPassword(), QStringLiteral("Mp-1"));
        QCOMPARE(stored(storedKey), QStringLiteral("Mp-1"));
        QCOMPARE(changed.count(), 1);
    }

    void failingStoreKeepsTheChangeButNotifiesNobody()
    {
        auto n = notifier(std::make_unique<FailingSecureStorage>());
        QSignalSpy changed(n.get(), &MasterPasswordNotifier::changed);
        // The value in memory changes first, then the write throws, and the signal that would
        // follow is not reached. The error goes to the caller, who is the one to learn of it.
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(n->setMasterPassword(QStringLiteral("Mp-1"))));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(n->setBiometricEnabled(true)));
        QCOMPARE(n->masterPassword(), QStringLiteral("Mp-1"));
        QVERIFY(n->biometricEnabled());
        QCOMPARE(changed.count(), 0);
    }

    void loadMasterPasswordUnlocksFromTheStoredCopy()
    {
        runTask(m_store->write(storedKey, QStringLiteral("stored")));
        auto n = notifier();
        QSignalSpy changed(n.get(), &MasterPasswordNotifier::changed);
        runTask(n->loadMasterPassword());
        QCOMPARE(n->masterPassword(), QStringLiteral("stored"));
        QCOMPARE(changed.count(), 1);
    }

    void unreadableStoredCopyLeavesTheVaultLocked()
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Master password non leggibile dallo storage: "));
        auto n = notifier(std::make_unique<FailingSecureStorage>());
        QSignalSpy changed(n.get(), &MasterPasswordNotifier::changed);
        // Unlike a failed write, a failed read is not thrown to the caller: the task ends
        // normally, the vault stays locked and listeners are still told once.
        runTask(n->loadMasterPassword());
        QVERIFY(!n->unlocked());
        QCOMPARE(changed.count(), 1);
    }

    // Soft lock keeps the stored copy for biometric unlock; full lock removes it. Both
    // drop the password, the derived keys and the breach results.
    void bothLocksDropEverythingInMemory_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("copyKept");
        QTest::newRow("soft lock") << false << true;
        QTest::newRow("full lock") << true << false;
    }

    void bothLocksDropEverythingInMemory()
    {
        QFETCH(bool, full);
        QFETCH(bool, copyKept);
        auto n = notifier();
        runTask(n->setMasterPassword(QStringLiteral("Mp-1")));
        // An empty result set still counts as results. Without this, hasResults() would be false
        // before the lock too and the check below would prove nothing.
        m_breaches.update({});
        // The generation must rise by exactly one, so each kind of lock clears the key cache once,
        // neither skipping it nor doing it twice.
        const auto generation = EncryptionHelper::keyCacheGeneration();
        QSignalSpy changed(n.get(), &MasterPasswordNotifier::changed);
        QSignalSpy locked(n.get(), &MasterPasswordNotifier::locked);

        if (full)
            runTask(n->deleteMasterPassword());
        else
            n->softLock();

        QVERIFY(!n->unlocked());
        QCOMPARE(EncryptionHelper::keyCacheGeneration(), generation + 1);
        QVERIFY(!m_breaches.hasResults());
        QCOMPARE(locked.count(), 1);
        QCOMPARE(changed.count(), 1);
        // Looked up both directly in the store and through the notifier, so the two views of the
        // stored copy have to agree.
        QCOMPARE(stored(storedKey).has_value(), copyKept);
        QCOMPARE(runTask(n->hasStoredMasterPassword()), copyKept);
    }

    void keysWarmForTheFormatsInUse_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("derivations");
        // One derivation for the current format and one more if legacy rows exist. A failed check
        // is treated like a yes, giving 2: a spare key costs time, a missing one would have to be
        // derived later.
        QTest::newRow("no legacy rows") << int(LegacyCheck::No) << 1;
        QTest::newRow("legacy rows") << int(LegacyCheck::Yes) << 2;
        QTest::newRow("check fails: warm legacy too") << int(LegacyCheck::Fails) << 2;
    }

    void keysWarmForTheFormatsInUse()
    {
        QFETCH(int, answer);
        QFETCH(int, derivations);
        // Expected in the failing row alone; in the others the message never comes, and waiting
        // for it would fail them.
        if (answer == LegacyCheck::Fails)
            QTest::ignoreMessage(QtDebugMsg,
                "Controllo dei record legacy non riuscito, scaldo comunque la chiave legacy: "
                "Exception: rete assente");
        m_legacy.answer = LegacyCheck::Answer(answer);
        auto n = notifier();
        runTask(n->setMasterPassword(QStringLiteral("Mp-warm")));
        // An empty cache makes sure that no key left from earlier can stand in for a derivation
        // and lower the count.
        EncryptionHelper::clearKeyCache();
        const auto before = EncryptionHelper::derivationsStarted();
        runTask(n->ensureKeysWarm(EncryptionHelper::generateSalt()));
        QCOMPARE(EncryptionHelper::derivationsStarted(), before + derivations);
    }

    // A lock or a new password while the legacy check is out: no derivation for a
    // password nobody holds any more.
    void noWarmUpWhenThePasswordChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("locked meanwhile") << true;
        QTest::newRow("new password meanwhile") << false;
    }

    void noWarmUpWhenThePasswordChangedMeanwhile()
    {
        QFETCH(bool, lock);
        auto n = notifier();
        runTask(n->setMasterPassword(QStringLiteral("Mp-old")));
        m_legacy.gated = true;
        const auto before = EncryptionHelper::derivationsStarted();
        // A QCoro task starts running when called, so warm-up is already held at the gated check
        // when the lock or the new password arrives on the next lines.
        auto warming = n->ensureKeysWarm(EncryptionHelper::generateSalt());
        if (lock)
            n->softLock();
        else
            runTask(n->setMasterPassword(QStringLiteral("Mp-new")));
        // Only now does the check finish, and warm-up has to notice that the password it started
        // with is no longer current.
        emit m_legacy.open();
        runTask(std::move(warming));
        QCOMPARE(EncryptionHelper::derivationsStarted(), before);
    }

    void lockedVaultWarmsNothing()
    {
        auto n = notifier();
        const auto before = EncryptionHelper::derivationsStarted();
        runTask(n->ensureKeysWarm(EncryptionHelper::generateSalt()));
        QCOMPARE(EncryptionHelper::derivationsStarted(), before);
    }

    // Whenever the signed-in user changes, nothing of the previous user stays unlocked.
    void changeOfSignedInUserLocksAndReloadsTheSalt()
    {
        auto n = notifier();
        int saltReloads = 0;
        // The guard gets the notifier to lock and a callback for reloading the salt; the callback
        // here only counts. Over the test the count goes 1, 1, 2, 3.
        AccountChangeGuard guard(*n, [&saltReloads]() -> QCoro::Task<void> {
            ++saltReloads;
            co_return;
        });
        // With no earlier user to compare with, the first event counts as a change and reloads the
        // salt.
        runTask(guard.signedInUserIs(userId)); // the run's first event
        QCOMPARE(saltReloads, 1);

        runTask(n->setMasterPassword(QStringLiteral("Mp-a")));
        m_breaches.update({});
        runTask(guard.signedInUserIs(userId)); // a token refresh of the same user
        QVERIFY(n->unlocked());
        QCOMPARE(saltReloads, 1);

        const auto generation = EncryptionHelper::keyCacheGeneration();
        runTask(guard.signedInUserIs(QStringLiteral("user-other")));
        QVERIFY(!n->unlocked());
        QVERIFY(!m_breaches.hasResults());
        QCOMPARE(EncryptionHelper::keyCacheGeneration(), generation + 1);
        QCOMPARE(saltReloads, 2);
        // So the guard locks softly: memory is emptied but the stored copy stays. The storage
        // callback still returns the first user, whose entry is the one read here.
        QCOMPARE(stored(storedKey), QStringLiteral("Mp-a")); // kept for coming back

        // No user differs from "user-other", so signing out counts as a change too.
        runTask(guard.signedInUserIs(std::nullopt)); // signed out
        QCOMPARE(saltReloads, 3);
    }

    void breachCacheNotifiesOnlyWhenSomethingChanges()
    {
        BreachCheckCache cache(nullptr);
        QSignalSpy changed(&cache, &BreachCheckCache::changed);
        // Clearing an empty cache is silent, while clearing one that holds an empty result set
        // notifies: having no results and having found nothing are different states.
        cache.clear();
        QCOMPARE(changed.count(), 0);
        cache.update({});
        QCOMPARE(changed.count(), 1);
        QVERIFY(cache.results().has_value()); // a completed check with nothing to report
        cache.clear();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!cache.results());
    }
};

QTEST_GUILESS_MAIN(TestMasterPasswordNotifier)
#include "tst_master_password_notifier.moc"
