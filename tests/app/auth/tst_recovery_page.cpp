/*
 * Takes an account through password recovery, from the requested code to a changed password, and
 * through refusals that must leave the user on the page. Before a test or data row, init()
 * registers a fresh account and puts the recovery page on a two-page stack, so the navigator shows
 * whether the controller left it. A test fills a controller through page(), runs runVerify() to
 * its end, then reads busy(), the notices and the stack. The notices object lives as long as the
 * test class, so tests about silence compare its count with one taken at their start.
 */
#include "../support/range_server.h"
#include "../support/server_account.h"
#include "app/auth/recovery_page_controller.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"

#include <QTest>

// The recovery page against the real server: the code it mailed after a reset request.
class TestRecoveryPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerAccount> m_account;
    Navigator m_navigator {nullptr};
    Notices m_notices {nullptr};
    const QString m_newPassword = QStringLiteral("Nuova-Password-9!");
    // Strong by every rule, and yet in 31 breaches.
    const QString m_breached = QStringLiteral("Nuova-Password-8!");
    // Declared after both passwords, because members are initialised in declaration order and the
    // map is built from them. The 31 comes back in the text breachedPasswordRefused() expects.
    RangeServer m_range {QMap<QString, int> {{m_newPassword, 0}, {m_breached, 31}}};

    // Hands out plain pointers into the fixture, so init() must have created the account, and a
    // controller must not outlive the test that made it.
    AppServices services()
    {
        AppServices services;
        services.backend = &m_account->client;
        services.navigator = &m_navigator;
        services.notices = &m_notices;
        return services;
    }

    // Signed out, with a recovery code on its way.
    QString requestCode()
    {
        runTask(m_account->supa.signOut());
        runTask(m_account->supa.sendPasswordReset(m_account->email));
        return m_account->server.latestCode(m_account->email);
    }

    std::unique_ptr<RecoveryPageController> page(const QString &code, const QString &password, const QString &repeat)
    {
        auto made = std::make_unique<RecoveryPageController>(services(), nullptr);
        // Sends the breach lookup to the local range server, so the answer depends on m_range's
        // map and not on a public service.
        made->setBreachRangeBase(m_range.rangeBase());
        made->setEmail(m_account->email);
        made->setCode(code);
        made->setPassword(password);
        made->setConfirmation(repeat);
        return made;
    }

private slots:
    void init()
    {
        m_account = std::make_unique<ServerAccount>();
        m_account->register_();
        // Drops whatever stack the previous test left behind.
        m_navigator.replaceAll(QStringLiteral("LoginRegister"));
        m_navigator.push(QStringLiteral("RecoveryPage"));
    }

    void mailedCodeSetsTheNewPassword()
    {
        auto recovery = page(requestCode(), m_newPassword, m_newPassword);
        runTask(recovery->runVerify());
        // After success the controller stays busy, while its page is already off the stack.
        QVERIFY(recovery->busy());
        QCOMPARE(m_navigator.pages(), QStringList {QStringLiteral("LoginRegister")});
        QCOMPARE(m_notices.lastText(), QStringLiteral("Password aggiornata con successo!"));
        QCOMPARE(m_account->client.auth().currentUser()->email, m_account->email);
        // A separate client signs in with the new password, which proves that the server stored it
        // and not just that the first client holds a session.
        ServerAccount elsewhere;
        runTask(elsewhere.client.auth().signInWithPassword(m_account->email, m_newPassword));
        QVERIFY(elsewhere.client.auth().currentSession());
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("rightCode");
        QTest::addColumn<bool>("samePassword");
        QTest::addColumn<QString>("notice");
        QTest::newRow("wrong code") << false << false
                                    << "Codice OTP non valido. Controlla di averlo copiato correttamente.";
        QTest::newRow("current password again")
            << true << true << "La nuova password deve essere diversa da quella attuale.";
    }

    void refusals()
    {
        QFETCH(bool, rightCode);
        QFETCH(bool, samePassword);
        QFETCH(QString, notice);
        // This has to come before requestCode(), which signs out: updateUser() changes the
        // password of the signed-in user.
        if (samePassword) {
            // The account's password is already the one the page will type.
            runTask(m_account->client.auth().updateUser(m_newPassword, std::nullopt));
        }
        const QString code = requestCode();
        auto recovery = page(rightCode ? code : QStringLiteral("000000"), m_newPassword, m_newPassword);
        runTask(recovery->runVerify());
        QVERIFY(!recovery->busy());
        QCOMPARE(m_notices.lastText(), notice);
        QCOMPARE(m_navigator.pages().last(), QStringLiteral("RecoveryPage"));
    }

    // A new password known to be breached is refused under its field; the code is not
    // spent on it.
    void breachedPasswordRefused()
    {
        const int shown = m_notices.shownCount();
        const QString code = requestCode();
        auto recovery = page(code, m_breached, m_breached);
        runTask(recovery->runVerify());
        QVERIFY(!recovery->busy());
        QCOMPARE(recovery->passwordError(),
            QStringLiteral("Questa password compare in 31 violazioni note di altri servizi: scegline un'altra."));
        QCOMPARE(m_notices.shownCount(), shown);
        // The controller still holds the same code, so this second run can succeed only if the
        // refused one did not use it up.
        recovery->setPassword(m_newPassword);
        recovery->setConfirmation(m_newPassword);
        runTask(recovery->runVerify());
        QCOMPARE(m_notices.lastText(), QStringLiteral("Password aggiornata con successo!"));
    }

    void mismatchAsksNothing()
    {
        const int shown = m_notices.shownCount();
        // No code was requested here, so a call to the server would fail and raise a notice; the
        // unchanged count shows that the mismatch stopped it earlier.
        auto recovery = page(QStringLiteral("123456"), m_newPassword, m_newPassword + u'x');
        runTask(recovery->runVerify());
        QVERIFY(!recovery->busy());
        QVERIFY(!recovery->requirements()->passwordsMatch());
        QCOMPARE(m_notices.shownCount(), shown);
    }
};

QTEST_GUILESS_MAIN(TestRecoveryPage)
#include "tst_recovery_page.moc"
