#include "../support/device_with_saved_accounts.h"
#include "app/accounts/account_switcher_controller.h"
#include "app/accounts/delete_account_controller.h"
#include "app/auth/login_page_controller.h"
#include "app/gate/signed_in_controller.h"
#include "app/state/theme_notifier.h"

#include <QTest>

// Two real accounts on one device: switching back and forth by saved refresh tokens
// only, and a token the server no longer takes.
class TestAccountSwitcher : public QObject
{
    Q_OBJECT

    std::unique_ptr<DeviceWithSavedAccounts> m_device;
    std::unique_ptr<ServerAccount> m_second;
    QString m_firstUid;
    QString m_secondUid;

    AppServices services() { return m_device->services(); }
    SavedAccountsNotifier &saved() { return *m_device->savedAccounts; }

    QString currentUid() { return m_device->account.client.auth().currentUser()->id; }

    QStringList rowUids(const AccountSwitcherController &switcher)
    {
        QStringList uids;
        for (const QVariant &row : switcher.rows())
            uids << row.toMap().value(QStringLiteral("uid")).toString();
        return uids;
    }

    void switchTo(AccountSwitcherController &switcher, const QString &uid)
    {
        m_device->navigator.presentDialog(QStringLiteral("AccountSwitcherSheet"));
        switcher.switchTo(uid);
        QVERIFY(switcher.switching());
        runTask(switcher.settled());
    }

private slots:
    void init()
    {
        m_device = std::make_unique<DeviceWithSavedAccounts>();
        m_device->registerAndUnlock(QStringLiteral("Primo-conto-1!"));
        m_firstUid = currentUid();
        // A second account, registered elsewhere, then signed in on this device.
        m_second = std::make_unique<ServerAccount>();
        m_second->register_();
        m_secondUid = m_second->userId();
        runTask(m_device->account.client.auth().signInWithPassword(m_second->email, m_second->password));
        QTRY_COMPARE_WITH_TIMEOUT(saved().accounts().size(), qsizetype(2), 10000);
        m_device->navigator.replaceAll(QStringLiteral("AuthGate"));
    }

    void cleanup()
    {
        // A capture still storing its account would write the list back after it is deleted.
        runTask(saved().settled());
        m_second.reset();
        m_device.reset();
        runTask(createStorageService()->deleteKey(QStringLiteral("SAVED_ACCOUNTS")));
    }

    void switchesBackAndForthWithoutPasswords()
    {
        AccountSwitcherController switcher(services());
        QCOMPARE(rowUids(switcher), (QStringList {m_secondUid, m_firstUid}));
        QVERIFY(switcher.rows().first().toMap().value(QStringLiteral("current")).toBool());
        // The current account's row does nothing.
        switcher.switchTo(m_secondUid);
        QVERIFY(!switcher.switching());

        for (const QString &target : {m_firstUid, m_secondUid, m_firstUid}) {
            switchTo(switcher, target);
            QCOMPARE(currentUid(), target);
            // Each account has its own master password: the vault is locked after a switch.
            QVERIFY(!m_device->masterPassword.unlocked());
            QCOMPARE(m_device->navigator.pages(), QStringList {QStringLiteral("AuthGate")});
            QCOMPARE(rowUids(switcher).first(), target);
        }
    }

    void refusedTokenAsksToSignInAgain()
    {
        // The first account's saved token is one the server never issued.
        runTask(saved().settled());
        SavedAccount stale = *std::find_if(saved().accounts().begin(), saved().accounts().end(),
            [this](const SavedAccount &account) { return account.uid == m_firstUid; });
        stale.refreshToken = QStringLiteral("revocato");
        runTask(SavedAccountsStorage(createStorageService()).upsert(stale));
        m_device->reloadSavedAccounts();
        QTRY_COMPARE_WITH_TIMEOUT(saved().accounts().size(), qsizetype(2), 10000);

        AccountSwitcherController switcher(services());
        switchTo(switcher, m_firstUid);
        QCOMPARE(currentUid(), m_secondUid);
        QVERIFY(!m_device->masterPassword.unlocked());
        QCOMPARE(m_device->notices.lastText(),
            QStringLiteral("Sessione scaduta per %1. Accedi di nuovo.").arg(m_device->account.email));
        const Navigator::Route &top = m_device->navigator.routes().last();
        QCOMPARE(top.page, QStringLiteral("AuthRouteWithBack"));
        QCOMPARE(top.properties.value(QStringLiteral("pageProperties")).toMap().value(QStringLiteral("initialEmail")),
            m_device->account.email);
        // The account still signed in has its salt back, so its screens leave the loading view.
        QTRY_VERIFY_WITH_TIMEOUT(m_device->salt.hasSalt(), 10000);
        // The entry stays: signing in again replaces its token.
        QCOMPARE(saved().accounts().size(), qsizetype(2));
    }

    void addingAnAccountKeepsTheCurrentOneUntilSignedIn()
    {
        AccountSwitcherController switcher(services());
        m_device->navigator.presentDialog(QStringLiteral("AccountSwitcherSheet"));
        switcher.addAccount();
        QCOMPARE(m_device->navigator.pages(),
            (QStringList {QStringLiteral("AuthGate"), QStringLiteral("AuthRouteWithBack")}));
        QCOMPARE(currentUid(), m_secondUid);

        // Signing in there closes the page: the gate under it follows the new session.
        LoginPageController signIn(services(), nullptr);
        signIn.setEmail(m_device->account.email);
        signIn.setPassword(m_device->account.password);
        runTask(signIn.runLogin());
        QCOMPARE(currentUid(), m_firstUid);
        QCOMPARE(m_device->navigator.pages(), QStringList {QStringLiteral("AuthGate")});
    }

    // Each account shows the accent and theme it chose, from its unlock screen on: the
    // one switched to, not the one before it. (The gate makes a controller per user.)
    void eachAccountShowsItsOwnTheme()
    {
        runTask(m_second->supa.updateTheme(QStringLiteral("blue"), false));
        ThemeNotifier theme(m_device->account.client);
        AppServices withTheme = services();
        withTheme.theme = &theme;
        auto second = std::make_unique<SignedInController>(m_secondUid, withTheme, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(theme.accentName(), QStringLiteral("blue"), 20000);
        QVERIFY(!theme.darkMode());
        // Its row in the account sheet takes the accent too (it was saved as orange).
        const auto savedColor = [this](const QString &uid) {
            for (const SavedAccount &account : saved().accounts()) {
                if (account.uid == uid)
                    return account.colorName;
            }
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(savedColor(m_secondUid), QStringLiteral("blue"), 20000);

        AccountSwitcherController switcher(services());
        switchTo(switcher, m_firstUid);
        second.reset();
        SignedInController first(m_firstUid, withTheme, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(theme.accentName(), QStringLiteral("orange"), 20000);
        QVERIFY(theme.darkMode());
        QTRY_COMPARE_WITH_TIMEOUT(first.step(), SignedInController::Locked, 20000);
    }

    // Deleting the account in use goes on to the other account saved here, locked, as a
    // switch would: not to the sign-in page.
    void deletingTheCurrentAccountGoesToTheOtherSaved()
    {
        runTask(saved().settled());
        DeleteAccountController dialog(services());
        dialog.open();
        dialog.setConfirmation(QStringLiteral("ELIMINA"));
        dialog.deleteAccount();
        runTask(dialog.settled());
        QCOMPARE(dialog.errorText(), QString());
        QCOMPARE(currentUid(), m_firstUid);
        QVERIFY(!m_device->masterPassword.unlocked());
        QCOMPARE(m_device->navigator.pages(), QStringList {QStringLiteral("AuthGate")});
        runTask(saved().settled());
        QCOMPARE(saved().accounts().size(), qsizetype(1));
        QCOMPARE(saved().accounts().first().uid, m_firstUid);
    }
};

QTEST_GUILESS_MAIN(TestAccountSwitcher)
#include "tst_account_switcher.moc"
