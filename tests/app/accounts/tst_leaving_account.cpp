/*
 * Runs sign-out and account deletion on a device whose traffic passes through a proxy that can
 * refuse one request or stop altogether. Before a test, init() registers and unlocks an account
 * and keeps its id and refresh token. The test then drives a controller, waits for settled(), and
 * compares the navigator, the notices, the stored keys and the server's answers with what should
 * be left.
 */
#include "../support/cuttable_proxy.h"
#include "../support/device_with_saved_accounts.h"
#include "app/accounts/delete_account_controller.h"
#include "app/accounts/sign_out.h"
#include "backend/offline/local_copies.h"
#include "backend/supabase/master_password_check.h"
#include "platform/master_password_key.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Sign-out and deletion against the real server and the real keyring: what each leaves
// behind on the device and on the server.
class TestLeavingAccount : public QObject
{
    Q_OBJECT

    std::unique_ptr<CuttableProxy> m_proxy;
    std::unique_ptr<DeviceWithSavedAccounts> m_device;
    QString m_userId;
    // Copied in init(), because after a sign-out the session can no longer be asked for it.
    QString m_refreshToken;

    AppServices services() { return m_device->services(); }

    // Reads the storage service directly, so it shows what is really stored rather than what the
    // device object holds in memory; nullopt means no entry.
    std::optional<QString> storedCopy()
    {
        return runTask(createStorageService()->read(MasterPasswordStorage::keyFor(m_userId)));
    }
    // The new password of a change this device left unfinished.
    std::optional<QString> pendingCopy()
    {
        return runTask(createStorageService()->read(pendingMasterPasswordKeyFor(m_userId)));
    }

    bool savedAccountListed()
    {
        const QList<SavedAccount> stored = runTask(SavedAccountsStorage(createStorageService()).getAll());
        return std::any_of(stored.begin(), stored.end(), [this](const SavedAccount &a) { return a.uid == m_userId; });
    }

    // Whether the server still takes the session's refresh token.
    bool serverTakesRefreshToken()
    {
        // A separate client, so the attempt leaves the session of the device under test alone.
        ServerAccount elsewhere;
        try {
            runTask(elsewhere.client.auth().setSession(m_refreshToken));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    // Tells a deleted account from one that is merely signed out: after a plain sign-out the
    // password would still work.
    bool serverTakesPassword()
    {
        ServerAccount elsewhere;
        try {
            runTask(elsewhere.client.auth().signInWithPassword(m_device->account.email, m_device->account.password));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    QString topPage() const { return m_device->navigator.pages().last(); }

private slots:
    void init()
    {
        // The proxy comes first because the device is built with its url.
        m_proxy = std::make_unique<CuttableProxy>(BackendServer::fromFixture().url);
        m_device = std::make_unique<DeviceWithSavedAccounts>(m_proxy->url());
        m_device->registerAndUnlock(QStringLiteral("Uscita-2026!"));
        m_userId = m_device->account.userId();
        m_refreshToken = m_device->account.client.auth().currentSession()->refreshToken;
        // The account is saved in the background. Without this wait, a later check that it is gone
        // could pass because it had never been stored.
        QTRY_VERIFY_WITH_TIMEOUT(savedAccountListed(), 10000);
        // Plants an unfinished password change, so that an empty pendingCopy() later proves a
        // removal.
        runTask(m_device->masterPassword.storage().savePendingMasterPassword(QStringLiteral("Nuova-2026!")));
        // Starting away from the gate makes both outcomes visible: success ends on AuthGate, a
        // failed deletion stays on SettingsPage.
        m_device->navigator.replaceAll(QStringLiteral("SettingsPage"));
    }

    void cleanup()
    {
        // Reverse order of init(): the device goes while the proxy it talks through still exists.
        m_device.reset();
        m_proxy.reset();
        // Another test's account left saved here would be switched to after a deletion.
        runTask(createStorageService()->deleteKey(QStringLiteral("SAVED_ACCOUNTS")));
    }

    void signOutForgetsTheAccountHereAndOnTheServer()
    {
        QVERIFY(storedCopy());
        SignOutController signOut(services());
        signOut.signOut();
        runTask(signOut.settled());
        QVERIFY(!m_device->masterPassword.unlocked());
        QVERIFY(!m_device->salt.hasSalt());
        QCOMPARE(storedCopy(), std::nullopt);
        QCOMPARE(pendingCopy(), std::nullopt);
        QVERIFY(!savedAccountListed());
        QVERIFY(!m_device->account.client.auth().currentSession());
        QVERIFY(!serverTakesRefreshToken());
        QCOMPARE(topPage(), QStringLiteral("AuthGate"));
        // Depth 1 means no page of the old session is left underneath to go back to.
        QCOMPARE(m_device->navigator.depth(), 1);
    }

    void signOutOfflineStillEndsOnTheGate()
    {
        m_proxy->refuse("POST /auth/v1/logout");
        SignOutController signOut(services());
        signOut.signOut();
        runTask(signOut.settled());
        QCOMPARE(m_device->notices.lastText(),
            QStringLiteral("Logout non completato correttamente. Controlla la connessione e riprova."));
        QCOMPARE(topPage(), QStringLiteral("AuthGate"));
        // The steps after the failing one did not run.
        QVERIFY(savedAccountListed());
    }

    void signOutSaysHowManyUnsentChangesItDropped()
    {
        QTemporaryDir copies;
        BackendClient &client = m_device->account.client;
        // The copies live in a temporary folder that is removed when the test ends.
        client.localCopies().setFolder(copies.path());
        SupaBase supa(client);
        const QString master = *m_device->masterPassword.masterPassword();
        const QByteArray salt = *m_device->salt.salt();
        // QCOMPARE returns from the function it stands in, here the lambda, so a mismatch is
        // recorded as a failure while the steps below still run.
        [&] { QCOMPARE(runTask(checkMasterPassword(supa, master, salt)), std::nullopt); }();
        runTask(supa.allPasswords());
        // From here the server is out of reach, so the two inserts below stay unsent; they are the
        // 2 in the expected notice.
        m_proxy->stop();
        for (const QString &provider : {QStringLiteral("Palestra"), QStringLiteral("Treno")})
            runTask(supa.insertPassword(
                Passwords {std::nullopt, QStringLiteral("anna"), provider, QStringLiteral("Segreta-1"), {}, {}, {}},
                master, salt));
        // Up again before signing out, since an unanswered logout request would end in the error
        // notice instead.
        QVERIFY(m_proxy->start());

        SignOutController signOut(services());
        signOut.signOut();
        runTask(signOut.settled());
        QCOMPARE(m_device->notices.lastText(),
            QStringLiteral("2 modifiche non ancora inviate sono state eliminate da questo dispositivo."));
        QVERIFY(!QFile::exists(client.localCopies().fileFor(m_userId)));
        QCOMPARE(topPage(), QStringLiteral("AuthGate"));
    }

    // Blanks around the word are ignored, but case, length and inner blanks count.
    void confirmationWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("as asked") << "ELIMINA" << true;
        QTest::newRow("blanks around") << "  ELIMINA \t" << true;
        QTest::newRow("lower case") << "elimina" << false;
        QTest::newRow("longer word") << "ELIMINAZIONE" << false;
        QTest::newRow("blank inside") << "ELI MINA" << false;
        QTest::newRow("empty") << "" << false;
    }

    void confirmationWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        DeleteAccountController dialog(services());
        dialog.open();
        dialog.setConfirmation(typed);
        QCOMPARE(dialog.canDelete(), enabled);
        dialog.deleteAccount();
        // With a wrong word deleteAccount() must start nothing, so busy() stays false even when
        // the call bypasses a disabled button.
        QCOMPARE(dialog.busy(), enabled);
        // Rows with the right word start a real deletion, which has to finish before cleanup()
        // destroys the device.
        runTask(dialog.settled());
    }

    void deletionRemovesEverything()
    {
        DeleteAccountController dialog(services());
        dialog.open();
        dialog.setConfirmation(QStringLiteral("ELIMINA"));
        dialog.deleteAccount();
        QVERIFY(dialog.busy());
        dialog.close(); // refused while busy
        QVERIFY(dialog.opened());
        runTask(dialog.settled());
        QCOMPARE(dialog.errorText(), QString());
        // Checked on the server too, as an emptied device alone would not prove that the account
        // is gone.
        QVERIFY(!serverTakesPassword());
        QVERIFY(!m_device->account.client.auth().currentSession());
        QVERIFY(!m_device->masterPassword.unlocked());
        QVERIFY(!m_device->salt.hasSalt());
        QCOMPARE(storedCopy(), std::nullopt);
        QCOMPARE(pendingCopy(), std::nullopt);
        QVERIFY(!savedAccountListed());
        QCOMPARE(topPage(), QStringLiteral("AuthGate"));
    }

    void failedDeletionKeepsEverything()
    {
        // Only the deletion request is refused, so the password check further down still gets a
        // real answer.
        m_proxy->refuse("POST /functions/v1/delete-account");
        DeleteAccountController dialog(services());
        dialog.open();
        dialog.setConfirmation(QStringLiteral("ELIMINA"));
        dialog.deleteAccount();
        runTask(dialog.settled());
        QVERIFY(dialog.opened());
        QVERIFY(!dialog.errorText().isEmpty());
        // The text is meant for the user, so the technical prefix of an exception must not show.
        QVERIFY(!dialog.errorText().startsWith(QStringLiteral("Exception: ")));
        // Nothing local may be dropped before the server has confirmed: the vault stays open, the
        // stored copy remains and the page does not change.
        QVERIFY(m_device->masterPassword.unlocked());
        QVERIFY(storedCopy());
        QVERIFY(serverTakesPassword());
        QCOMPARE(topPage(), QStringLiteral("SettingsPage"));
        // Typing again clears the error.
        dialog.setConfirmation(QStringLiteral("ELIMIN"));
        QCOMPARE(dialog.errorText(), QString());
    }
};

// Runs on a QCoreApplication: the controllers are driven directly, without a window.
QTEST_GUILESS_MAIN(TestLeavingAccount)
#include "tst_leaving_account.moc"
