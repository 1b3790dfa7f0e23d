#include "../support/server_account.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "app/state/secure_session_storage.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

// The remembered accounts against the real server of the CTest fixture and the real
// keyring: captures on auth events, switching by refresh token, forgetting.
class TestSavedAccountsNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<SecureStorageService> m_store = createStorageService();
    const QString savedAccountsKey = QStringLiteral("SAVED_ACCOUNTS");

    // This device: one client, the notifier over it, and the vault state a switch locks.
    struct Device
    {
        ServerAccount backend;
        SavedAccountsNotifier saved;
        BreachCheckCache breaches {nullptr};
        MasterPasswordNotifier masterPassword;
        SaltNotifier salt;

        Device()
            : saved(backend.client, std::make_unique<SavedAccountsStorage>(createStorageService()))
            , masterPassword(breaches,
                  std::make_unique<MasterPasswordStorage>(
                      createStorageService(), currentUserIdOf(backend.client.auth())),
                  [this] { return backend.supa.hasLegacyRecords(); })
            , salt(backend.client)
        { }

        // Signs in and waits until the notifier has captured the session.
        void signIn(const ServerAccount &account)
        {
            runTask(backend.client.auth().signInWithPassword(account.email, account.password));
            QTRY_VERIFY_WITH_TIMEOUT(
                tokenOf(backend.userId()) == backend.client.auth().currentSession()->refreshToken, 10000);
        }

        QString tokenOf(const QString &uid) const
        {
            for (const SavedAccount &account : saved.accounts())
                if (account.uid == uid)
                    return account.refreshToken;
            return {};
        }
        QStringList uids() const
        {
            QStringList list;
            for (const SavedAccount &account : saved.accounts())
                list.append(account.uid);
            return list;
        }
        SavedAccount entryOf(const QString &uid) const
        {
            for (const SavedAccount &account : saved.accounts())
                if (account.uid == uid)
                    return account;
            return {};
        }
    };

    // Two confirmed accounts, each signed in on a device of its own.
    struct TwoAccounts
    {
        ServerAccount anna;
        ServerAccount bea;
        TwoAccounts()
        {
            anna.register_();
            bea.register_();
        }
    };

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velandra.app.debug=true")); }

    void init() { runTask(m_store->deleteKey(savedAccountsKey)); }

    void capturesEverySessionAndFollowsTokenRotation()
    {
        TwoAccounts users;
        runTask(users.anna.supa.updateTheme(QStringLiteral("blue"), true));
        Device device;
        QVERIFY(device.saved.accounts().isEmpty());
        QCOMPARE(device.saved.currentUid(), std::nullopt);

        device.signIn(users.anna);
        const SavedAccount anna = device.entryOf(users.anna.userId());
        QCOMPARE(anna.email, users.anna.email);
        QCOMPARE(anna.displayName, QStringLiteral("Anna"));
        QCOMPARE(anna.colorName, QStringLiteral("blue"));
        QCOMPARE(device.saved.currentUid(), users.anna.userId());

        // A refresh rotates the token; the stored one follows.
        const QString before = device.backend.client.auth().currentSession()->refreshToken;
        runTask(device.backend.client.auth().refreshSession());
        QVERIFY(device.backend.client.auth().currentSession()->refreshToken != before);
        QTRY_COMPARE_WITH_TIMEOUT(
            device.tokenOf(users.anna.userId()), device.backend.client.auth().currentSession()->refreshToken, 10000);

        device.signIn(users.bea);
        QCOMPARE(device.uids(), (QStringList {users.anna.userId(), users.bea.userId()}));
        QCOMPARE(device.entryOf(users.bea.userId()).colorName, QStringLiteral("orange"));

        // A second notifier (the next run) reads the list back from the keyring and
        // captures the session it finds; QML is never handed a refresh token.
        SavedAccountsNotifier reread(
            device.backend.client, std::make_unique<SavedAccountsStorage>(createStorageService()));
        QSignalSpy rereadChanged(&reread, &SavedAccountsNotifier::changed);
        QTRY_COMPARE_WITH_TIMEOUT(rereadChanged.size(), 2, 10000); // the stored list, then the capture
        QCOMPARE(reread.accounts().size(), 2);
        QCOMPARE(reread.accounts().first(), device.entryOf(users.anna.userId()));
        const QVariantMap shown = reread.property("accounts").toList().first().toMap();
        QCOMPARE(shown.value(QStringLiteral("uid")).toString(), users.anna.userId());
        QCOMPARE(shown.value(QStringLiteral("colorName")).toString(), QStringLiteral("blue"));
        QVERIFY(!shown.contains(QStringLiteral("refreshToken")));
    }

    void switchesBackAndForthWithoutPasswords()
    {
        TwoAccounts users;
        Device device;
        device.signIn(users.anna);
        device.signIn(users.bea);
        runTask(device.masterPassword.setMasterPassword(QStringLiteral("la frase di Bea")));

        // The current account: nothing happens, the vault stays open.
        QVERIFY(runTask(device.saved.switchTo(device.entryOf(users.bea.userId()), device.masterPassword, device.salt)));
        QVERIFY(device.masterPassword.unlocked());

        for (const QString &uid : {users.anna.userId(), users.bea.userId(), users.anna.userId()}) {
            const QString usedToken = device.tokenOf(uid);
            QVERIFY(runTask(device.saved.switchTo(device.entryOf(uid), device.masterPassword, device.salt)));
            QCOMPARE(device.saved.currentUid(), uid);
            QVERIFY(!device.masterPassword.unlocked());
            QVERIFY(!device.salt.isLoaded()); // the session gate reloads it for the new user
            // The token just spent is replaced by the new session's.
            QTRY_COMPARE_WITH_TIMEOUT(
                device.tokenOf(uid), device.backend.client.auth().currentSession()->refreshToken, 10000);
            QVERIFY(device.tokenOf(uid) != usedToken);
        }
        QCOMPARE(device.uids(), (QStringList {users.anna.userId(), users.bea.userId()}));
    }

    void aRevokedTokenLeavesTheVaultLockedAndTheOtherAccountSignedIn()
    {
        TwoAccounts users;
        Device device;
        device.signIn(users.anna);
        device.signIn(users.bea);
        runTask(device.salt.reload());
        runTask(device.masterPassword.setMasterPassword(QStringLiteral("la frase di Bea")));

        // Anna's remembered session ends elsewhere (signed out with that very session).
        ServerAccount elsewhere;
        runTask(elsewhere.client.auth().setSession(device.tokenOf(users.anna.userId())));
        runTask(elsewhere.client.auth().signOut());

        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression(QStringLiteral("^Cambio account non riuscito, sessione salvata non più valida: ")));
        const SavedAccount anna = device.entryOf(users.anna.userId());
        QVERIFY(!runTask(device.saved.switchTo(anna, device.masterPassword, device.salt)));
        QVERIFY(!device.masterPassword.unlocked());
        QCOMPARE(device.saved.currentUid(), users.bea.userId());
        // Bea's screens get her salt back instead of waiting for one for ever.
        QVERIFY(device.salt.isLoaded());
        QCOMPARE(device.salt.salt(), runTask(users.bea.supa.getSalt()));
        // A stale entry stays until the user signs in again.
        QCOMPARE(device.entryOf(users.anna.userId()), anna);
    }

    void aMalformedStoredListIsReplacedAtTheNextCapture()
    {
        runTask(m_store->write(savedAccountsKey, QStringLiteral(R"([{"uid":"x","email":"x@example.org"}])")));
        TwoAccounts users;
        Device device;
        QSignalSpy changed(&device.saved, &SavedAccountsNotifier::changed);
        QVERIFY(changed.wait(10000));
        QVERIFY(device.saved.accounts().isEmpty());
        device.signIn(users.anna);
        QCOMPARE(device.uids(), QStringList {users.anna.userId()});
        QCOMPARE(SavedAccount::listFromJson(runTask(m_store->read(savedAccountsKey)).value()), device.saved.accounts());
    }

    void forgetDropsTheAccount()
    {
        TwoAccounts users;
        Device device;
        device.signIn(users.anna);
        device.signIn(users.bea);
        QSignalSpy changed(&device.saved, &SavedAccountsNotifier::changed);
        runTask(device.saved.forget(users.anna.userId()));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(device.uids(), QStringList {users.bea.userId()});
        QCOMPARE(SavedAccount::listFromJson(runTask(m_store->read(savedAccountsKey)).value()), device.saved.accounts());
    }
};

QTEST_MAIN(TestSavedAccountsNotifier)
#include "tst_saved_accounts_notifier.moc"
