#include "../support/auth_screen_harness.h"
#include "../support/quick_window_driver.h"
#include "app/shell/app_root.h"
#include "app/ui/theme_palette.h"
#include "core/errors/error_messages.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

using namespace Qt::StringLiterals;

// The real signed-out pages in the real window, driven by keyboard and mouse, against the
// real velandra-server.
class TestAuthPages : public QObject
{
    Q_OBJECT

    BackendServer server;
    QString confirmedEmail;
    QString unconfirmedEmail;
    const QString password = QStringLiteral("Correct-horse-7");

    ThemePalette palette {nullptr};
    std::unique_ptr<AuthScreenHarness> screen;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QuickWindowDriver ui {nullptr};

    QString noticeOnScreen() const
    {
        for (QQuickItem *candidate : window->findChildren<QQuickItem *>()) {
            const QVariant text = candidate->property("accessibleNoticeText");
            if (text.isValid() && candidate->isVisible())
                return text.toString();
        }
        return {};
    }

    QString focusedField() const
    {
        QQuickItem *focused = window->activeFocusItem();
        for (QQuickItem *it = focused; it; it = it->parentItem()) {
            if (!it->objectName().isEmpty())
                return it->objectName();
        }
        return {};
    }

    // What a screen reader gets from the focused control: its name, and for a password
    // field the password state and the label (Qt withholds the name of a password edit),
    // never the typed text.
    void checkFocusedControlForScreenReaders() const
    {
        QQuickItem *focused = window->activeFocusItem();
        QVERIFY(focused);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
        QVERIFY(accessible);
        const QQuickItem *field = ui.item(focusedField());
        if (field && focused->inherits("QQuickTextInput") && field->property("isPassword").toBool()) {
            QCOMPARE(focused->property("echoMode").toInt(), 2); // TextInput.Password
            QVERIFY(accessible->state().passwordEdit);
            QCOMPARE(accessible->text(QAccessible::Description), field->property("label").toString());
        } else {
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(focusedField()));
        }
    }

    // The page under test: the signed-out screens, the one a button there opens, or another
    // screen put in their place.
    void showScreen(const QString &page, const QString &opener)
    {
        if (!page.isEmpty())
            screen->navigator.replaceAll(page, {}, Navigator::Instant);
        if (!opener.isEmpty())
            ui.click(opener);
    }

private slots:
    void initTestCase()
    {
        server = BackendServer::fromFixture();
        TestAccounts accounts {server};
        confirmedEmail = accounts.confirmed(password);
        unconfirmedEmail = accounts.unconfirmed(password);
        AppRoot::loadFonts();
    }

    void init()
    {
        screen = std::make_unique<AuthScreenHarness>(server.url, server.key);
        AppServices services = screen->services();
        services.palette = &palette;
        AppServices::publish(services);
        engine = std::make_unique<QQmlApplicationEngine>();
        AppRoot::prepareEngine(*engine);
        engine->load(AppRoot::mainQmlUrl());
        QCOMPARE(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        ui = QuickWindowDriver(window);
        window->show(); // start-up decides when the main window appears
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QTRY_VERIFY(ui.item(QStringLiteral("loginButton")));
    }

    void cleanup()
    {
        engine.reset();
        window = nullptr;
        ui = QuickWindowDriver(nullptr);
        AppServices::publish({});
        screen.reset();
    }

    // Keyboard alone: the e-mail field has the focus, Tab moves on, Enter signs in.
    void signInByKeyboard()
    {
        QTRY_COMPARE(focusedField(), QStringLiteral("emailField"));
        ui.type(confirmedEmail);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focusedField(), QStringLiteral("passwordField"));
        QQuickItem *passwordInput = ui.input(QStringLiteral("passwordField"));
        QCOMPARE(passwordInput->property("echoMode").toInt(), 2); // TextInput.Password
        ui.type(QStringLiteral("Wrong-horse-7"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(noticeOnScreen(), error_messages::kSignInFallback);
        QCOMPARE(ui.input(QStringLiteral("emailField"))->property("text").toString(), confirmedEmail); // kept
    }

    void emptyFormShowsTheFieldMessages()
    {
        ui.click(QStringLiteral("loginButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("emailField"))->property("errorText").toString()
            == QStringLiteral("Inserisci un'email valida"));
        QCOMPARE(ui.item(QStringLiteral("passwordField"))->property("errorText").toString(),
            QStringLiteral("Inserisci una password valida"));
        QCOMPARE(noticeOnScreen(), QString());
    }

    void unconfirmedAddressOpensTheConfirmationScreen()
    {
        ui.type(unconfirmedEmail);
        QTest::keyClick(window, Qt::Key_Tab);
        ui.type(password);
        ui.click(QStringLiteral("loginButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("verifyButton")));
        QTRY_COMPARE(noticeOnScreen(),
            QStringLiteral("Devi prima confermare la tua email. Ti abbiamo inviato un nuovo codice."));
        QTRY_COMPARE(ui.input(QStringLiteral("codeField"))->hasActiveFocus(), true);
        // The confirmation screen starts with the address typed on the sign-in page.
        QCOMPARE(ui.input(QStringLiteral("confirmEmailField"))->property("text").toString(), unconfirmedEmail);
        // Escape closes it, and the button that opened it has the focus again.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(screen->navigator.depth(), 1);
        QTRY_COMPARE(focusedField(), QStringLiteral("loginButton"));
    }

    // Keyboard alone: Enter on the password field opens the confirmation dialog, Tab stays
    // inside it while the sign-in page waits behind it, and Escape hands the focus back to
    // the password field.
    void confirmationDialogByKeyboard()
    {
        QTRY_COMPARE(focusedField(), QStringLiteral("emailField"));
        ui.type(unconfirmedEmail);
        QTest::keyClick(window, Qt::Key_Tab);
        ui.type(password);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(ui.item(QStringLiteral("verifyButton")));
        QTRY_COMPARE(focusedField(), QStringLiteral("codeField"));
        for (const QString &stop : {u"verifyButton"_s, u"confirmEmailField"_s, u"codeField"_s}) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(focusedField(), stop);
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(screen->navigator.depth(), 1);
        QTRY_COMPARE(focusedField(), QStringLiteral("passwordField"));
    }

    void switchBetweenSignInAndRegistration()
    {
        ui.click(QStringLiteral("switchButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("registerButton")));
        QVERIFY(!ui.item(QStringLiteral("matchLine")));
        QTRY_COMPARE(focusedField(), QStringLiteral("emailField"));
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focusedField(), QStringLiteral("passwordField"));
        ui.type(QStringLiteral("a"));
        QTRY_VERIFY(ui.item(QStringLiteral("matchLine")));
        QCOMPARE(ui.item(QStringLiteral("matchLine"))->property("text").toString(),
            QStringLiteral("Le password non coincidono"));
        QCOMPARE(ui.item(QStringLiteral("strengthLine"))->property("text").toString(),
            QStringLiteral("La password è troppo debole"));
        ui.click(QStringLiteral("switchButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("loginButton")));
    }

    // The reason a guessable password is refused is the longest requirement line: it wraps
    // inside the form instead of running past the panel's edge.
    void refusalReasonStaysInsideTheForm()
    {
        ui.click(QStringLiteral("switchButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("registerButton")));
        ui.click(QStringLiteral("passwordField"));
        ui.type(QStringLiteral("Password1!"));
        QTRY_VERIFY(ui.item(QStringLiteral("strengthLine")));
        QQuickItem *line = ui.item(QStringLiteral("strengthLine"));
        QTRY_VERIFY(line->property("text").toString().contains(u"facili da indovinare"_s));
        QQuickItem *button = ui.item(QStringLiteral("registerButton"));
        const auto rightEdge
            = [](QQuickItem *item) { return item->mapToScene(QPointF(item->childrenRect().right(), 0)).x(); };
        QTRY_VERIFY2(rightEdge(line) <= rightEdge(button) + 0.5,
            qPrintable(u"the line ends at %1, the form at %2"_s.arg(rightEdge(line)).arg(rightEdge(button))));
        // Wrapped to two lines, it takes their height, and the button stays below it.
        const qreal oneLine = ui.item(QStringLiteral("matchLine"))->height();
        QTRY_VERIFY2(line->height() > oneLine,
            qPrintable(
                u"%1 high, one line is %2, text %3"_s.arg(line->height()).arg(oneLine).arg(line->implicitHeight())));
        QVERIFY(line->mapToScene(QPointF(0, line->height())).y() <= button->mapToScene(QPointF(0, 0)).y());
    }

    // The code is typed on the recovery page, which comes up with the address it went to.
    void resetDialogSendsAndOpensRecovery()
    {
        ui.click(QStringLiteral("forgotButton"));
        QTRY_VERIFY(ui.input(QStringLiteral("resetEmailField")));
        QTRY_VERIFY(ui.input(QStringLiteral("resetEmailField"))->hasActiveFocus());
        QCOMPARE(ui.input(QStringLiteral("resetEmailField"))->property("text").toString(), QString());
        ui.type(confirmedEmail);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(noticeOnScreen(),
            QStringLiteral("Controlla la tua casella di posta elettronica, se l'email non "
                           "è presente controlla lo spam"));
        QTRY_VERIFY(!ui.item(QStringLiteral("resetEmailField")));
        QTRY_COMPARE(screen->navigator.pages().last(), QStringLiteral("RecoveryPage"));
        QTRY_VERIFY(ui.input(QStringLiteral("codeField")));
        QCOMPARE(
            screen->navigator.routes().last().properties.value(QStringLiteral("email")).toString(), confirmedEmail);
    }

    void resetDialogClosesOnEscape()
    {
        ui.click(QStringLiteral("forgotButton"));
        QTRY_VERIFY(ui.input(QStringLiteral("resetEmailField")));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!ui.item(QStringLiteral("resetEmailField")));
        QCOMPARE(screen->notices.shownCount(), 0);
        QTRY_COMPARE(focusedField(), QStringLiteral("forgotButton"));
    }

    // Tab walks the controls in reading order and comes back round to the first; each stop
    // has a name for screen readers, and password fields are announced as such.
    // A form with two password fields keeps the fields together and puts both visibility
    // toggles after them, so typing meant for the confirmation lands there. The unlock
    // screen starts with the focus in its field.
    void tabOrderFollowsTheReadingOrder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("sign-in") << QString() << QString()
                                 << QStringList {u"emailField"_s, u"passwordField"_s, u"visibilityToggle"_s,
                                        u"loginButton"_s, u"forgotButton"_s, u"switchButton"_s, u"emailField"_s};
        QTest::newRow("registration") << QString() << u"switchButton"_s
                                      << QStringList {u"emailField"_s, u"usernameField"_s, u"passwordField"_s,
                                             u"confirmationField"_s, u"visibilityToggle"_s, u"visibilityToggle"_s,
                                             u"registerButton"_s, u"switchButton"_s, u"emailField"_s};
        QTest::newRow("reset dialog") << QString() << u"forgotButton"_s
                                      << QStringList {u"resetEmailField"_s, u"cancelButton"_s, u"sendButton"_s,
                                             u"resetEmailField"_s};
        QTest::newRow("master password, create mode")
            << u"MasterPasswordGate"_s << QString()
            << QStringList {u"masterPasswordField"_s, u"masterConfirmationField"_s, u"visibilityToggle"_s,
                   u"visibilityToggle"_s, u"masterPasswordButton"_s, u"masterPasswordField"_s};
    }

    void tabOrderFollowsTheReadingOrder()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QStringList, stops);
        showScreen(page, opener);
        if (!page.isEmpty()) // create mode, with its second field, once the vault is looked at
            QTRY_VERIFY(ui.item(u"masterConfirmationField"_s) && ui.item(u"masterConfirmationField"_s)->isVisible());
        QTRY_COMPARE(focusedField(), stops.constFirst());
        checkFocusedControlForScreenReaders();
        for (const QString &stop : stops.sliced(1)) {
            QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(focusedField(), stop);
            checkFocusedControlForScreenReaders();
        }
        // Shift+Tab walks the same stops back.
        for (const QString &stop : QList<QString>(stops.crbegin() + 1, stops.crend())) {
            QTest::keyClick(window, Qt::Key_Backtab);
            QCOMPARE(focusedField(), stop);
        }
    }

    // Enter in any field submits its form: an empty form answers with the field messages.
    void enterSubmitsTheForm_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("sign-in") << QString() << QString() << u"passwordField"_s << u"Inserisci una password valida"_s;
        QTest::newRow("registration") << QString() << u"switchButton"_s << u"confirmationField"_s
                                      << u"Inserisci una password valida"_s;
        QTest::newRow("reset dialog") << QString() << u"forgotButton"_s << u"resetEmailField"_s
                                      << u"Inserisci la tua email"_s;
        QTest::newRow("unlock screen") << u"MasterPasswordGate"_s << QString() << u"masterPasswordField"_s
                                       << u"Inserisci una password valida"_s;
    }

    void enterSubmitsTheForm()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, field);
        QFETCH(QString, message);
        showScreen(page, opener);
        QTRY_VERIFY(ui.input(field));
        ui.input(field)->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(ui.item(field)->property("errorText").toString(), message);
    }
};

QTEST_MAIN(TestAuthPages)
#include "tst_auth_pages.moc"
