/*
 * Tests signing in and requesting a password reset, from the typed fields to notices, navigation,
 * theme and busy flag. Two accounts, one confirmed and one not, are created once in initTestCase()
 * and shared, so mail counts are taken before an attempt and compared afterwards. Each test builds
 * its own screen harness and controllers, starts the attempt and lets runTask() finish it. Tests
 * that delete a controller, or press the button twice, keep the first task in a local to catch the
 * moment between call and answer.
 */
#include "../support/auth_screen_harness.h"
#include "../support/mail_interval_server.h"
#include "app/auth/login_page_controller.h"
#include "app/auth/reset_password_dialog_controller.h"
#include "core/errors/error_messages.h"

#include <QSignalSpy>
#include <QTest>

// The sign-in page and its reset dialog against the real velandra-server: what each
// attempt shows, where it navigates, and when the busy flag clears.
class TestSignInControllers : public QObject
{
    Q_OBJECT

    BackendServer server;
    const QString password = QStringLiteral("Correct-horse-7");
    QString confirmedEmail;
    QString unconfirmedEmail;

    const QString mustConfirm
        = QStringLiteral("Devi prima confermare la tua email. Ti abbiamo inviato un nuovo codice.");
    const QString checkInbox
        = QStringLiteral("Controlla la tua casella di posta elettronica, se l'email non è presente controlla lo spam");

private slots:
    // The server description has to be loaded before TestAccounts uses it. The tests below neither
    // confirm the second account nor change a password, so they can run in any order.
    void initTestCase()
    {
        server = BackendServer::fromFixture();
        TestAccounts accounts {server};
        confirmedEmail = accounts.confirmed(password);
        unconfirmedEmail = accounts.unconfirmed(password);
    }

    // Invalid fields stop the attempt before the backend with the fields' own messages.
    void loginValidation_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");

        const QString badEmail = QStringLiteral("Inserisci un'email valida");
        const QString noPassword = QStringLiteral("Inserisci una password valida");
        // Sign-in uses one message for an empty and a malformed address; the reset dialog further
        // down tells the two apart.
        QTest::newRow("both empty") << ""
                                    << "" << badEmail << noPassword;
        // A password of one character raises no error here: sign-in asks that something is typed
        // and leaves the strength rules to registration.
        QTest::newRow("no dot after the at sign") << "anna@example"
                                                  << "x" << badEmail << "";
        QTest::newRow("no password") << "anna@example.org"
                                     << ""
                                     << "" << noPassword;
    }

    void loginValidation()
    {
        QFETCH(QString, email);
        QFETCH(QString, typedPassword);
        AuthScreenHarness screen(server.url, server.key);
        LoginPageController page(screen.services(), nullptr);
        page.setEmail(email);
        page.setPassword(typedPassword);
        runTask(page.runLogin());
        QTEST(page.emailError(), "emailError");
        QTEST(page.passwordError(), "passwordError");
        QVERIFY(!page.busy());
        QCOMPARE(screen.notices.shownCount(), 0);
        QCOMPARE(screen.navigator.depth(), 1);
    }

    // What each answer of the backend leads to.
    void loginOutcome_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("account"); // "confirmed", "unconfirmed"
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<QString>("notice"); // empty: none
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("busyAfter");
        QTest::addColumn<bool>("signedIn");

        const QStringList root {QStringLiteral("LoginRegister")};
        QTest::newRow("signed in: stays busy until the gate replaces the page")
            << true << "confirmed" << password << "" << root << true << true;
        QTest::newRow("wrong password") << true << "confirmed"
                                        << "Wrong-horse-7" << error_messages::kSignInFallback << root << false << false;
        QTest::newRow("address not confirmed: to the confirmation screen with a new code")
            << true << "unconfirmed" << password << mustConfirm
            << QStringList {QStringLiteral("LoginRegister"), QStringLiteral("EmailConfirmation")} << false << false;
        QTest::newRow("no connection") << false << "confirmed" << password << error_messages::kConnectionError << root
                                       << false << false;
    }

    void loginOutcome()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, account);
        QFETCH(QString, notice);
        const QString email = account == QLatin1String("confirmed") ? confirmedEmail : unconfirmedEmail;
        // The offline row changes the address the screen talks to, while the test itself keeps
        // asking the real server for its mail count.
        AuthScreenHarness screen(reachable ? server.url : unreachableBackend(), server.key);
        LoginPageController page(screen.services(), nullptr);
        page.setEmail(email);
        page.setPassword(testData<QString>("typedPassword"));
        // Earlier tests and rows may have sent mail to these shared accounts, so only the
        // difference says something about this attempt.
        const int mailsBefore = server.mailsTo(email);

        runTask(page.runLogin());

        QTEST(page.busy(), "busyAfter");
        QCOMPARE(screen.notices.shownCount(), notice.isEmpty() ? 0 : 1);
        // The harness is new for each row, so without a notice the last text is empty and equals
        // the empty column.
        QCOMPARE(screen.notices.lastText(), notice);
        QTEST(screen.navigator.pages(), "pages");
        QTEST(screen.signedIn(), "signedIn");
        // The user's theme applies with the sign-in.
        QCOMPARE(screen.theme.accentName(), screen.signedIn() ? QStringLiteral("green") : QStringLiteral("orange"));
        // Signed out, the screen keeps orange and dark mode; after signing in it shows green and
        // light mode, so both values have to change together.
        QCOMPARE(screen.theme.darkMode(), !screen.signedIn());
        // Only the row with the unconfirmed address expects a second page. There the dialog must
        // carry the address, and exactly one more mail must have gone out.
        if (screen.navigator.depth() == 2) {
            const Navigator::Route &confirmation = screen.navigator.routes().last();
            QVERIFY(confirmation.dialog);
            QCOMPARE(confirmation.properties.value(QStringLiteral("email")).toString(), email);
            QCOMPARE(server.mailsTo(email), mailsBefore + 1);
        }
    }

    // Signing in to an unconfirmed address asks for a new code; within a minute of the last
    // one the server refuses, and the notice says that the last code is the one to use.
    void unconfirmedSignInSaysWhatBecameOfTheCode()
    {
        // A server that spaces its mails is needed here; the shared one sends a new code at once,
        // as loginOutcome() expects.
        const MailIntervalServer spaced;
        const BackendServer mailServer = spaced.server();
        const QString email = newEmail();
        AuthScreenHarness screen(mailServer.url, mailServer.key);
        {
            // The sign-up runs on a screen of its own, gone before the sign-in starts, and sends
            // the first code. The temporary SupaBase lives until the whole statement ends, so it
            // is still there while runTask() works.
            AuthScreenHarness signUp(mailServer.url, mailServer.key);
            runTask(SupaBase(signUp.backend).signUpNewUser(email, password, QStringLiteral("Anna")));
        }
        LoginPageController page(screen.services(), nullptr);
        page.setEmail(email);
        page.setPassword(password);

        runTask(page.runLogin());

        QCOMPARE(screen.notices.lastText(),
            QStringLiteral("Devi prima confermare la tua email. Il codice che ti abbiamo inviato poco fa è ancora "
                           "valido: usa quello."));
        QCOMPARE(screen.navigator.pages().last(), QStringLiteral("EmailConfirmation"));
        // The one mail is the one from the sign-up; the sign-in added none.
        QCOMPARE(mailServer.mailsTo(email), 1);
        QVERIFY(!page.busy());
    }

    void secondPressWhileBusyIsIgnored()
    {
        AuthScreenHarness screen(server.url, server.key);
        LoginPageController page(screen.services(), nullptr);
        page.setEmail(confirmedEmail);
        page.setPassword(QStringLiteral("Wrong-horse-7"));
        QSignalSpy busy(&page, &LoginPageController::busyChanged);
        // The call sets the flag before it returns its pending task, so the second press below
        // meets a page that is already busy.
        auto first = page.runLogin();
        QVERIFY(page.busy());
        runTask(page.runLogin()); // returns at once
        runTask(std::move(first));
        QCOMPARE(busy.size(), 2); // set once, cleared once
        // One notice for two presses shows that the second one did not reach the server's answer
        // as an attempt of its own.
        QCOMPARE(screen.notices.shownCount(), 1);
    }

    // A page that went while the backend answered shows nothing and opens nothing.
    void pageGoneDuringTheCall_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("wrong password") << "confirmed";
        QTest::newRow("address not confirmed") << "unconfirmed";
    }

    void pageGoneDuringTheCall()
    {
        QFETCH(QString, account);
        AuthScreenHarness screen(server.url, server.key);
        auto *page = new LoginPageController(screen.services(), nullptr);
        // Each account gets the password that would make a living page react: a wrong one would
        // show a notice, and the right one for an unconfirmed address would open the confirmation
        // screen.
        page->setEmail(account == QLatin1String("confirmed") ? confirmedEmail : unconfirmedEmail);
        page->setPassword(account == QLatin1String("confirmed") ? QStringLiteral("Wrong-horse-7") : password);
        auto attempt = page->runLogin();
        delete page;
        runTask(std::move(attempt));
        QCOMPARE(screen.notices.shownCount(), 0);
        QCOMPARE(screen.navigator.depth(), 1);
    }

    void resetValidation_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << ""
                               << "Inserisci la tua email";
        QTest::newRow("malformed") << "anna.example.org"
                                   << "Inserisci un'email valida";
    }

    void resetValidation()
    {
        AuthScreenHarness screen(server.url, server.key);
        ResetPasswordDialogController dialog(screen.services(), nullptr);
        dialog.setEmail(testData<QString>("email"));
        runTask(dialog.runSend());
        QTEST(dialog.emailError(), "error");
        QVERIFY(!dialog.busy());
        QCOMPARE(screen.notices.shownCount(), 0);
    }

    void resetOutcome_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("closes");
        QTest::newRow("code sent") << true << checkInbox << true;
        QTest::newRow("no connection") << false << error_messages::kConnectionError << false;
    }

    void resetOutcome()
    {
        QFETCH(bool, reachable);
        QFETCH(bool, closes);
        AuthScreenHarness screen(reachable ? server.url : unreachableBackend(), server.key);
        // The sign-in page is declared before the dialog that is given a pointer to it, so it is
        // destroyed after it.
        LoginPageController loginPage(screen.services(), nullptr);
        ResetPasswordDialogController dialog(screen.services(), nullptr);
        dialog.setLoginPage(&loginPage);
        dialog.setEmail(confirmedEmail);
        // The controller does not close the dialog itself but asks for it with this signal, so the
        // spy stands in for the view.
        QSignalSpy closed(&dialog, &ResetPasswordDialogController::closeRequested);
        const int mailsBefore = server.mailsTo(confirmedEmail);

        runTask(dialog.runSend());

        QTEST(screen.notices.lastText(), "notice");
        QCOMPARE(closed.size(), closes ? 1 : 0);
        QCOMPARE(dialog.busy(), closes); // a sent request leaves with the dialog
        QCOMPARE(server.mailsTo(confirmedEmail), mailsBefore + (closes ? 1 : 0));
        // A sent code is typed on the recovery page, over the sign-in page.
        QCOMPARE(screen.navigator.depth(), closes ? 2 : 1);
        if (closes)
            QCOMPARE(screen.navigator.pages().last(), QStringLiteral("RecoveryPage"));
    }

    void resetDialogClosedDuringTheCall()
    {
        // The address is valid and the server reachable, so a dialog still open would have shown
        // the inbox notice and led to the recovery page. Once it is deleted, neither may happen.
        AuthScreenHarness screen(server.url, server.key);
        auto *dialog = new ResetPasswordDialogController(screen.services(), nullptr);
        dialog->setEmail(confirmedEmail);
        auto sending = dialog->runSend();
        delete dialog;
        runTask(std::move(sending));
        QCOMPARE(screen.notices.shownCount(), 0);
        QCOMPARE(screen.navigator.depth(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSignInControllers)
#include "tst_sign_in_controllers.moc"
