/*
 * Tests how a user's master password and two device-wide flags are kept in secure storage. Each
 * case acts through the object under test and then reads the raw keys through a separate store, so
 * a check doesn't depend on the class's own reading code. The signed-in user is a plain member
 * that the object reaches through a callback; assigning to it stands for an account switch. The
 * backing store outlives a single case, so the keys in use are cleared before each one. The last
 * case swaps in a store that refuses every call it is given.
 */
#include "../../support/failing_secure_storage.h"
#include "../../support/wait_for.h"
#include "app/state/master_password_storage.h"

#include <QTest>

class TestMasterPasswordStorage : public QObject
{
    Q_OBJECT

    std::optional<QString> m_user;
    // Opened apart from the stores handed to the objects under test; both must reach the same
    // backing data, or none of the key checks would see what was written.
    std::unique_ptr<SecureStorageService> m_store = createStorageService();

    MasterPasswordStorage storage()
    {
        // The callback reads m_user when it is called, not when the object is built, so a case can
        // change the user under an existing object. It captures this, so the result must not
        // outlive the test object.
        return MasterPasswordStorage(createStorageService(), [this] { return m_user; });
    }
    std::optional<QString> stored(const QString &key) { return runTask(m_store->read(key)); }
    // A missing value deletes the key instead of writing some text, because an absent key and a
    // stored text read differently: LOCK_WHILE_IN_TRAY is on when absent and off when it holds
    // "false".
    void store(const QString &key, const std::optional<QString> &value)
    {
        if (value)
            runTask(m_store->write(key, *value));
        else
            runTask(m_store->deleteKey(key));
    }

private slots:
    void init()
    {
        m_user = QStringLiteral("user-a");
        // Covers the shared legacy key, both users' keys, the two flags and the key with no id
        // after the underscore. Deleting a key that isn't there must succeed, since most cases
        // leave some of them unset.
        for (const char *key : {"MASTER_PASSWORD", "MASTER_PASSWORD_user-a", "MASTER_PASSWORD_user-b",
                 "MASTER_PASSWORD_", "BIOMETRIC_UNLOCK_ENABLED", "LOCK_WHILE_IN_TRAY"})
            store(QString::fromLatin1(key), std::nullopt);
    }

    void storesUnderTheCurrentUsersKey()
    {
        auto s = storage();
        QCOMPARE(MasterPasswordStorage::keyFor(QStringLiteral("abc")), QStringLiteral("MASTER_PASSWORD_abc"));
        runTask(s.saveMasterPassword(QStringLiteral("pw-a")));
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD_user-a")), QStringLiteral("pw-a"));
        // Another account on the same device has its own copy, or none.
        m_user = QStringLiteral("user-b");
        // The same object now looks under MASTER_PASSWORD_user-b, so user-a's "pw-a" must not come
        // back.
        QCOMPARE(runTask(s.getMasterPassword()), std::nullopt);
        // Has nothing of its own to delete, and must neither fail nor reach user-a's copy, which
        // the next check reads.
        runTask(s.deleteMasterPassword());
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD_user-a")), QStringLiteral("pw-a"));
        m_user = QStringLiteral("user-a");
        runTask(s.deleteMasterPassword());
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD_user-a")), std::nullopt);
    }

    void nobodySignedInTouchesNothing()
    {
        store(QStringLiteral("MASTER_PASSWORD"), QStringLiteral("legacy"));
        store(QStringLiteral("MASTER_PASSWORD_user-a"), QStringLiteral("pw-a"));
        // Without a user there is no key to work on: the read gives nothing, and the save and
        // delete end quietly instead of throwing.
        m_user.reset();
        auto s = storage();
        QCOMPARE(runTask(s.getMasterPassword()), std::nullopt);
        runTask(s.saveMasterPassword(QStringLiteral("new")));
        runTask(s.deleteMasterPassword());
        // The legacy entry stays as well: a read moves it only when there is a user to move it to.
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD")), QStringLiteral("legacy"));
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD_user-a")), QStringLiteral("pw-a"));
        // A save that built its key from a missing id would have left "new" here.
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD_")), std::nullopt);
    }

    void legacyCopyMovesToTheFirstUserWhoReadsIt()
    {
        store(QStringLiteral("MASTER_PASSWORD"), QStringLiteral("legacy"));
        auto s = storage();
        QCOMPARE(runTask(s.getMasterPassword()), QStringLiteral("legacy"));
        // Reading has a side effect: the legacy value is written under the reader's key and the
        // shared one is removed, so only one account can claim it.
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD_user-a")), QStringLiteral("legacy"));
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD")), std::nullopt);
        // Gone for everyone else.
        m_user = QStringLiteral("user-b");
        QCOMPARE(runTask(s.getMasterPassword()), std::nullopt);
    }

    void ownCopyWinsOverTheLegacyOne()
    {
        store(QStringLiteral("MASTER_PASSWORD"), QStringLiteral("legacy"));
        store(QStringLiteral("MASTER_PASSWORD_user-a"), QStringLiteral("own"));
        auto s = storage();
        QCOMPARE(runTask(s.getMasterPassword()), QStringLiteral("own"));
        // A read that finds the user's own copy leaves the legacy entry alone, neither moved nor
        // deleted.
        QCOMPARE(stored(QStringLiteral("MASTER_PASSWORD")), QStringLiteral("legacy"));
    }

    void flagsReadOnlyExactTrue_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("biometric");
        QTest::addColumn<bool>("lockInTray");
        // The one row where the flags differ: with no key, biometric unlock is off and locking in
        // the tray is on.
        QTest::newRow("absent") << false << QString() << false << true;
        QTest::newRow("true") << true << QStringLiteral("true") << true << true;
        QTest::newRow("false") << true << QStringLiteral("false") << false << false;
        // The comparison is case sensitive, and any other text counts as off. For the tray lock
        // that means "TRUE" gives false, although no value at all gives true.
        QTest::newRow("TRUE") << true << QStringLiteral("TRUE") << false << false;
        QTest::newRow("True") << true << QStringLiteral("True") << false << false;
        QTest::newRow("empty") << true << QString() << false << false;
        QTest::newRow("padded") << true << QStringLiteral(" true") << false << false;
    }

    void flagsReadOnlyExactTrue()
    {
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(bool, biometric);
        QFETCH(bool, lockInTray);
        // The text column can't express a missing key, so the separate bool does.
        const auto value = present ? std::optional<QString>(text) : std::nullopt;
        store(QStringLiteral("BIOMETRIC_UNLOCK_ENABLED"), value);
        store(QStringLiteral("LOCK_WHILE_IN_TRAY"), value);
        auto s = storage();
        QCOMPARE(runTask(s.getBiometricUnlockEnabled()), biometric);
        QCOMPARE(runTask(s.getLockWhileInTrayEnabled()), lockInTray);
    }

    void flagsAreWrittenAsTrueAndFalse()
    {
        auto s = storage();
        runTask(s.setBiometricUnlockEnabled(true));
        runTask(s.setLockWhileInTrayEnabled(false));
        QCOMPARE(stored(QStringLiteral("BIOMETRIC_UNLOCK_ENABLED")), QStringLiteral("true"));
        // Off has to be stored as text: if the key were deleted instead, the next read would fall
        // back to true.
        QCOMPARE(stored(QStringLiteral("LOCK_WHILE_IN_TRAY")), QStringLiteral("false"));
        runTask(s.setBiometricUnlockEnabled(false));
        QCOMPARE(stored(QStringLiteral("BIOMETRIC_UNLOCK_ENABLED")), QStringLiteral("false"));
    }

    void storeFailuresPassToTheCaller()
    {
        MasterPasswordStorage s(std::make_unique<FailingSecureStorage>(), [this] { return m_user; });
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(s.getMasterPassword()));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(s.saveMasterPassword(QStringLiteral("x"))));
        // A failed read is not the same as an absent key: it throws instead of giving the default
        // of true.
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(s.getLockWhileInTrayEnabled()));
    }
};

QTEST_GUILESS_MAIN(TestMasterPasswordStorage)
#include "tst_master_password_storage.moc"
