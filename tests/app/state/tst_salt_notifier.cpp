#include "../support/server_account.h"
#include "app/state/account_change_guard.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/secure_session_storage.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

// The salt holder and the account-change operation against the real server of the
// CTest fixture (and, for the master password, the real keyring).
class TestSaltNotifier : public QObject
{
    Q_OBJECT

    static void waitUntilLoaded(SaltNotifier &salt)
    {
        if (!salt.isLoaded())
            QVERIFY(QSignalSpy(&salt, &SaltNotifier::changed).wait(10000));
        QVERIFY(salt.isLoaded());
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velandra.app.debug=true")); }

    void withNobodySignedInLoadsWithoutSalt()
    {
        ServerAccount device;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Errore nel caricamento del salt: ")));
        SaltNotifier salt(device.client);
        waitUntilLoaded(salt);
        QVERIFY(!salt.hasSalt());
    }

    void loadsTheSignedInUsersSaltAndReloadsIt()
    {
        ServerAccount anna;
        anna.register_();
        SaltNotifier salt(anna.client);
        waitUntilLoaded(salt);
        QCOMPARE(salt.salt(), runTask(anna.supa.getSalt()));
        QCOMPARE(salt.salt()->size(), 16);

        QList<std::pair<bool, bool>> seen; // (isLoaded, hasSalt) at each notification
        connect(&salt, &SaltNotifier::changed, this, [&] { seen.append({salt.isLoaded(), salt.hasSalt()}); });
        runTask(salt.reload());
        QCOMPARE(seen, (QList<std::pair<bool, bool>> {{false, false}, {true, true}}));

        salt.clear();
        QVERIFY(!salt.isLoaded());
        QVERIFY(!salt.hasSalt());
    }

    // A switch clears the salt and moves the client to the other account while a load
    // for the first one may still be on its way: that answer must not become the salt.
    void aLoadOvertakenByAnAccountChangeIsDropped()
    {
        ServerAccount anna;
        anna.register_();
        ServerAccount bea;
        bea.register_();
        const std::optional<QByteArray> annasSalt = runTask(anna.supa.getSalt());
        const std::optional<QByteArray> beasSalt = runTask(bea.supa.getSalt());
        QVERIFY(annasSalt != beasSalt);

        SaltNotifier salt(anna.client);
        waitUntilLoaded(salt);
        auto annasLoad = salt.loadSalt();
        salt.clear();
        runTask(anna.client.auth().setSession(bea.client.auth().currentSession()->refreshToken));
        runTask(std::move(annasLoad));
        QVERIFY(!salt.isLoaded());
        QVERIFY(!salt.hasSalt());

        auto staleReload = salt.reload();
        auto newerReload = salt.reload();
        runTask(std::move(newerReload));
        runTask(std::move(staleReload));
        QVERIFY(salt.isLoaded());
        QCOMPARE(salt.salt(), beasSalt);
    }

    // The operation the session gate runs on every change of signed-in user: the vault
    // locks at once and the salt follows the new user.
    void anAccountChangeLocksTheVaultAndLoadsTheNewUsersSalt()
    {
        ServerAccount bea;
        bea.register_();
        ServerAccount anna;
        anna.register_();

        BreachCheckCache breaches(nullptr);
        MasterPasswordNotifier masterPassword(breaches,
            std::make_unique<MasterPasswordStorage>(createStorageService(), currentUserIdOf(anna.client.auth())),
            [&anna] { return anna.supa.hasLegacyRecords(); });
        SaltNotifier salt(anna.client);
        AccountChangeGuard guard(masterPassword, [&salt] { return salt.reload(); });
        runTask(guard.signedInUserIs(anna.userId()));
        QCOMPARE(salt.salt(), runTask(anna.supa.getSalt()));
        runTask(masterPassword.setMasterPassword(QStringLiteral("la frase di Anna")));
        QVERIFY(masterPassword.unlocked());

        // Another account signs in on this device (the add-account flow).
        runTask(anna.client.auth().signInWithPassword(bea.email, bea.password));
        QSignalSpy locked(&masterPassword, &MasterPasswordNotifier::locked);
        auto change = guard.signedInUserIs(anna.userId());
        QVERIFY(!masterPassword.unlocked()); // before the salt has even been asked for
        QCOMPARE(locked.size(), 1);
        runTask(std::move(change));
        QVERIFY(salt.isLoaded());
        QCOMPARE(salt.salt(), runTask(bea.supa.getSalt()));

        // Anna's stored copy stays for her biometric unlock; Bea has none.
        QVERIFY(!runTask(masterPassword.hasStoredMasterPassword()));
        runTask(anna.client.auth().signInWithPassword(anna.email, anna.password));
        QVERIFY(runTask(masterPassword.hasStoredMasterPassword()));
    }
};

QTEST_MAIN(TestSaltNotifier)
#include "tst_salt_notifier.moc"
