#include "../support/auth_screen_harness.h"
#include "../support/mail_interval_server.h"
#include "../support/range_server.h"
#include "app/auth/email_confirmation_controller.h"
#include "app/auth/register_page_controller.h"
#include "core/errors/error_messages.h"

#include <QSignalSpy>
#include <QTest>

// Registration and e-mail confirmation against the real velandra-server.
class TestRegistrationControllers : public QObject
{
    Q_OBJECT

    BackendServer server;
    const QString strong = QStringLiteral("Correct-horse-7");
    const QString checkInbox
        = QStringLiteral("Controlla la tua casella di posta elettronica per verificare il tuo account");
    // Strong by every rule, and yet in 4242 breaches.
    const QString breached = QStringLiteral("Correct-horse-9");
    // The breach corpus: the passwords these tests choose are in no breach, but `breached`.
    RangeServer range {QMap<QString, int> {{strong, 0}, {breached, 4242}}};

    // Fills in a form whose username is valid, so the outcome depends on the address and the
    // passwords alone.
    static void fill(
        RegisterPageController &page, const QString &email, const QString &password, const QString &confirmation)
    {
        page.setEmail(email);
        page.setUsername(QStringLiteral("Anna"));
        page.setPassword(password);
        page.setConfirmation(confirmation);
    }

private slots:
    void initTestCase() { server = BackendServer::fromFixture(); }

    // The live lines under the password fields.
    void requirementLines_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QList<bool>>("lines"); // lower, upper, number, symbol, length, match, strong

        // Two empty fields are equal, yet the match line stays false: nothing typed does not count
        // as a match.
        QTest::newRow("empty: no lines") << ""
                                         << "" << false
                                         << QList<bool> {false, false, false, false, false, false, false};
        QTest::newRow("one character shows them all")
            << "a"
            << "" << true << QList<bool> {true, false, false, false, false, false, false};
        // Ten characters with lower case, a digit and a symbol but no capital: length and match
        // pass, and the missing class alone keeps the password from being strong.
        QTest::newRow("medium: three classes")
            << "abcdefgh1!"
            << "abcdefgh1!" << true << QList<bool> {true, false, true, true, true, true, false};
        // Every class ticked and still weak: the length line says why.
        QTest::newRow("all classes, seven characters")
            << "Ab1!xyz"
            << "Ab1!xyz" << true << QList<bool> {true, true, true, true, false, true, false};
        // One character more than the row above, 8 instead of 7, turns both the length line and
        // the verdict to true, which pins the minimum length at eight.
        QTest::newRow("all classes, eight characters")
            << "Ab1!xyzw"
            << "Ab1!xyzw" << true << QList<bool> {true, true, true, true, true, true, true};
        // Strength is judged on the password alone, so a confirmation that differs in its last
        // digit clears the match line and leaves the strong one set.
        QTest::newRow("strong but not matching")
            << strong << "Correct-horse-8" << true << QList<bool> {true, true, true, true, true, false, true};
    }

    void requirementLines()
    {
        QFETCH(QList<bool>, lines);
        AuthScreenHarness screen(server.url, server.key);
        RegisterPageController page(screen.services(), nullptr);
        page.setPassword(testData<QString>("password"));
        page.setConfirmation(testData<QString>("confirmation"));
        const PasswordRequirements &requirements = *page.requirements();
        QTEST(requirements.shown(), "shown");
        // The order here has to follow the "lines" column, because the two lists are compared
        // position by position.
        const QList<bool> actual {requirements.hasLower(), requirements.hasUpper(), requirements.hasNumber(),
            requirements.hasSymbol(), requirements.longEnough(), requirements.passwordsMatch(),
            requirements.strongEnough()};
        QCOMPARE(actual, lines);
    }

    // Invalid fields, a mismatch or a weak password stop before the backend, and the
    // field that blocks says why.
    void refusedBeforeTheBackend_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("errors"); // email, username, password, confirmation

        const QString noPassword = QStringLiteral("Inserisci una password valida");
        // The empty passwords are equal, but both fields ask for a password; neither the weakness
        // nor the mismatch message appears.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << QStringList {"Inserisci un'email valida", "Inserisci un nome utente valido",
                                          noPassword, noPassword};
        const QString weak = QStringLiteral("Scegli una password che rispetti tutti i requisiti.");
        const QString differ = QStringLiteral("Le password non coincidono");
        // A mismatch is reported under the confirmation field, and the strong password above it
        // stays without an error.
        QTest::newRow("passwords differ")
            << newEmail() << "Anna" << strong << "Correct-horse-8" << QStringList {"", "", "", differ};
        QTest::newRow("medium password") << newEmail() << "Anna"
                                         << "abcdefgh1!"
                                         << "abcdefgh1!" << QStringList {"", "", weak, ""};
        // Both checks run even when the first one fails: seven characters are too short, and the
        // six-character confirmation differs, so two fields show a message at once.
        QTest::newRow("weak and different") << newEmail() << "Anna"
                                            << "Ab1!xyz"
                                            << "Ab1!xy" << QStringList {"", "", weak, differ};
    }

    void refusedBeforeTheBackend()
    {
        QFETCH(QString, email);
        AuthScreenHarness screen(server.url, server.key);
        RegisterPageController page(screen.services(), nullptr);
        page.setEmail(email);
        page.setUsername(testData<QString>("username"));
        page.setPassword(testData<QString>("password"));
        page.setConfirmation(testData<QString>("confirmation"));
        runTask(page.runRegister());
        // This is a copy of the messages as they stood after the attempt; the edits further down
        // are compared with it by index, 0 for the e-mail and 2 for the password.
        const QStringList errors {
            page.emailError(), page.usernameError(), page.passwordError(), page.confirmationError()};
        QTEST(errors, "errors");
        // Together these show that the attempt ended early: the flag is clear, no notice appeared,
        // the stack still holds its single page, and no mail went out.
        QVERIFY(!page.busy());
        QCOMPARE(screen.notices.shownCount(), 0);
        QCOMPARE(screen.navigator.depth(), 1);
        // The row with all fields empty has no mailbox to look into.
        if (!email.isEmpty())
            QCOMPARE(server.mailsTo(email), 0);

        // A message stays only until its field is edited again; the others keep theirs.
        page.setConfirmation(page.confirmation() + QLatin1Char('x'));
        QCOMPARE(page.confirmationError(), QString());
        QCOMPARE(page.passwordError(), errors.at(2));
        // In the row with all fields empty the e-mail error is still there after this edit, which
        // shows that clearing works per field.
        page.setPassword(page.password() + QLatin1Char('x'));
        QCOMPARE(page.passwordError(), QString());
        QCOMPARE(page.emailError(), errors.at(0));
    }

    void signUpOutcome_data()
    {
        QTest::addColumn<QString>("kind"); // "new", "taken", "offline"
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<bool>("opensConfirmation");

        QTest::newRow("new address") << "new" << checkInbox << 4000 << true;
        // Like hosted Supabase with confirmations on, the server answers a registered
        // address as it answers a new one, so the screen reveals nothing about it.
        QTest::newRow("address already registered") << "taken" << checkInbox << 4000 << true;
        // A connection failure stays up for the default time, not the 4000 ms of the inbox
        // message. The cast gives the exact type of the column, which Qt Test checks for each
        // value.
        QTest::newRow("no connection") << "offline" << error_messages::kConnectionError
                                       << int(Notices::defaultDurationMs) << false;
    }

    void signUpOutcome()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opensConfirmation);
        const QString email = kind == QLatin1String("taken") ? TestAccounts {server}.confirmed(strong) : newEmail();
        AuthScreenHarness screen(kind == QLatin1String("offline") ? unreachableBackend() : server.url, server.key);
        RegisterPageController page(screen.services(), nullptr);
        page.setBreachRangeBase(range.rangeBase());
        fill(page, email, strong, strong);
        QSignalSpy notices(&screen.notices, &Notices::noticeShown);

        runTask(page.runRegister());

        QVERIFY(!page.busy());
        QCOMPARE(notices.size(), 1);
        QTEST(notices.at(0).at(0).toString(), "notice");
        QTEST(notices.at(0).at(1).toInt(), "durationMs");
        QCOMPARE(screen.navigator.depth(), opensConfirmation ? 2 : 1);
        if (opensConfirmation) {
            const Navigator::Route &confirmation = screen.navigator.routes().last();
            QCOMPARE(confirmation.page, QStringLiteral("EmailConfirmation"));
            QVERIFY(confirmation.dialog);
            QCOMPARE(confirmation.properties.value(QStringLiteral("email")).toString(), email);
            QVERIFY(!server.latestCode(email).isEmpty());
        }
    }

    // A password known to be breached is refused with the reason before anything is sent;
    // when the breach service cannot be reached the sign-up goes ahead and says the
    // password could not be checked.
    void breachedPasswordRefused_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("notice");
        QTest::newRow("breached")
            << true << breached
            << "Questa password compare in 4242 violazioni note di altri servizi: scegline un'altra." << QString();
        QTest::newRow("service unreachable") << false << breached << QString()
                                             << checkInbox
                + ". Non è stato possibile verificare se la password compare in violazioni note: il servizio di "
                  "controllo non risponde.";
    }
    void breachedPasswordRefused()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, password);
        AuthScreenHarness screen(server.url, server.key);
        RegisterPageController page(screen.services(), nullptr);
        // Unless told otherwise, a test's range address is a closed port.
        if (reachable)
            page.setBreachRangeBase(range.rangeBase());
        const QString email = newEmail();
        fill(page, email, password, password);

        runTask(page.runRegister());

        QVERIFY(!page.busy());
        QTEST(page.passwordError(), "error");
        QTEST(screen.notices.lastText(), "notice");
        QCOMPARE(server.latestCode(email).isEmpty(), reachable);
        QCOMPARE(screen.navigator.depth(), reachable ? 1 : 2);
        if (reachable) {
            // Only the five-digit prefix of the password's SHA-1 left the device.
            QCOMPARE(range.requests().last().target, "/range/" + RangeServer::sha1Hex(password).left(5));
        }
    }

    // The confirmation sheet closed by mistake and "Crea utente" pressed again within the
    // minute: the server sends no second code, and the page goes back to the sheet for the
    // code it already has. A page that never signed the address up claims no code.
    void signUpAgainWhileTheCodeIsWaiting()
    {
        // This server enforces a pause between mails, which the test needs for its refusal. It is
        // declared first and so destroyed last, after the screens that talk to it.
        const MailIntervalServer spaced;
        const BackendServer mailServer = spaced.server();
        const QString email = newEmail();
        AuthScreenHarness screen(mailServer.url, mailServer.key);
        RegisterPageController page(screen.services(), nullptr);
        fill(page, email, strong, strong);
        runTask(page.runRegister());
        QCOMPARE(screen.navigator.pages().last(), QStringLiteral("EmailConfirmation"));
        screen.navigator.pop(); // Escape

        // It is the same page object as before, and that matters: it has already signed this
        // address up, so a refusal for sending too soon leads back to the code on its way.
        runTask(page.runRegister());
        QCOMPARE(screen.notices.lastText(),
            QStringLiteral(
                "Il codice che ti abbiamo inviato poco fa è ancora valido: inseriscilo per confermare l'email."));
        QCOMPARE(screen.navigator.pages().last(), QStringLiteral("EmailConfirmation"));
        QCOMPARE(screen.navigator.routes().last().properties.value(QStringLiteral("email")).toString(), email);
        // Two presses and one mail: the second sheet opened for the first code.
        QCOMPARE(mailServer.mailsTo(email), 1);
        QVERIFY(!page.busy());

        // A second screen and page start without that memory. The same address and the same
        // refusal now give the general message about too many attempts, and no sheet opens.
        AuthScreenHarness elsewhere(mailServer.url, mailServer.key);
        RegisterPageController otherPage(elsewhere.services(), nullptr);
        fill(otherPage, email, strong, strong);
        runTask(otherPage.runRegister());
        QCOMPARE(elsewhere.notices.lastText(), QStringLiteral("Troppi tentativi. Riprova tra qualche minuto."));
        QCOMPARE(elsewhere.navigator.depth(), 1);
    }

    void registerPageGoneDuringTheCall()
    {
        AuthScreenHarness screen(server.url, server.key);
        auto *page = new RegisterPageController(screen.services(), nullptr);
        page->setBreachRangeBase(range.rangeBase());
        fill(*page, newEmail(), strong, strong);
        auto signingUp = page->runRegister();
        delete page;
        runTask(std::move(signingUp));
        // The notice still tells the user to look for the mail; nothing opens over whatever
        // replaced the page.
        QCOMPARE(screen.notices.lastText(), checkInbox);
        QCOMPARE(screen.navigator.depth(), 1);
    }

    void confirmationValidation_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("codeError");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Inserisci email"
                                    << "Inserisci codice OTP";
        // The code is filled in, so only the address gets a message; one bad field is enough to
        // stop the attempt.
        QTest::newRow("malformed address") << "anna@example"
                                           << "123456"
                                           << "Inserisci un'email valida"
                                           << "";
    }

    void confirmationValidation()
    {
        AuthScreenHarness screen(server.url, server.key);
        EmailConfirmationController confirmation(screen.services(), nullptr);
        confirmation.setEmail(testData<QString>("email"));
        confirmation.setCode(testData<QString>("code"));
        runTask(confirmation.runVerify());
        QTEST(confirmation.emailError(), "emailError");
        QTEST(confirmation.codeError(), "codeError");
        QVERIFY(!confirmation.busy());
        QCOMPARE(screen.notices.shownCount(), 0);

        // A message stays only until its field is edited again.
        confirmation.setEmail(QStringLiteral("anna@example.com"));
        confirmation.setCode(QStringLiteral("654321"));
        QCOMPARE(confirmation.emailError(), QString());
        QCOMPARE(confirmation.codeError(), QString());
    }

    void confirmationOutcome_data()
    {
        QTest::addColumn<QString>("kind"); // "right", "wrong", "spent", "offline"
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("closes");

        // An empty notice means that none was shown, because each row has a new screen.
        QTest::newRow("right code: signed in, the screen closes") << "right"
                                                                  << "" << true;
        // velandra-server answers a mistyped live code "otp_invalid" (hosted Supabase says
        // "otp_expired" for both), which the screen shows as a code to check.
        QTest::newRow("wrong code") << "wrong"
                                    << "Codice OTP non valido. Controlla di averlo copiato correttamente." << false;
        // A code already used (or expired) is "otp_expired", which a hosted backend also
        // answers for a mistyped one: the text holds for both.
        QTest::newRow("used code") << "spent"
                                   << "Codice non valido o scaduto. Controlla il codice o richiedine uno nuovo."
                                   << false;
        QTest::newRow("no connection") << "offline" << error_messages::kConnectionError << false;
    }

    void confirmationOutcome()
    {
        QFETCH(QString, kind);
        QFETCH(QString, notice);
        QFETCH(bool, closes);
        // Each row gets an unconfirmed account of its own, so a code used up in one row cannot
        // change the answer in another.
        const QString email = TestAccounts {server}.unconfirmed(strong);
        AuthScreenHarness screen(kind == QLatin1String("offline") ? unreachableBackend() : server.url, server.key);
        // The stack is set up by hand as registration would leave it, with the dialog on top, so
        // that closing has something to take away and a refusal something to keep.
        screen.navigator.presentDialog(QStringLiteral("EmailConfirmation"), {{QStringLiteral("email"), email}});
        EmailConfirmationController confirmation(screen.services(), nullptr);
        confirmation.setEmail(email);
        // The code is read through the reachable server in the offline row too; there it is the
        // screen's own client that cannot connect.
        const QString code = server.latestCode(email);
        // Another client uses the code up first. The screen under test stays signed out and has to
        // get the server's refusal itself.
        if (kind == QLatin1String("spent")) {
            ServerAccount elsewhere;
            runTask(elsewhere.supa.verifyValidOTPRegistration(email, code));
        }
        const bool typedRight = kind == QLatin1String("right") || kind == QLatin1String("spent");
        // The wrong code must differ from the live one: for a mailed 482913 the test types 000000,
        // and if the mailed code happens to be 000000 it types 111111.
        confirmation.setCode(typedRight ? code : (code == QLatin1String("000000") ? "111111" : "000000"));

        runTask(confirmation.runVerify());

        QCOMPARE(screen.notices.lastText(), notice);
        QCOMPARE(screen.navigator.pages().last(),
            closes ? QStringLiteral("LoginRegister") : QStringLiteral("EmailConfirmation"));
        QCOMPARE(screen.signedIn(), closes);
        QCOMPARE(confirmation.busy(), closes); // the screen goes away busy
    }

    void confirmationGoneDuringTheCall()
    {
        const QString email = TestAccounts {server}.unconfirmed(strong);
        AuthScreenHarness screen(server.url, server.key);
        screen.navigator.presentDialog(QStringLiteral("EmailConfirmation"), {{QStringLiteral("email"), email}});
        auto *confirmation = new EmailConfirmationController(screen.services(), nullptr);
        // The address and code are valid, so the verification goes through on the server although
        // the controller is deleted before the answer is handled.
        confirmation->setEmail(email);
        confirmation->setCode(server.latestCode(email));
        auto verifying = confirmation->runVerify();
        delete confirmation;
        runTask(std::move(verifying));
        // Signed in all the same, but the stack is left to whoever replaced the screen.
        QVERIFY(screen.signedIn());
        QCOMPARE(screen.navigator.depth(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRegistrationControllers)
#include "tst_registration_controllers.moc"
