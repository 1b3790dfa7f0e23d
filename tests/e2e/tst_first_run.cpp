#include "../app/support/quick_window_driver.h"
#include "../app/support/range_server.h"
#include "../app/support/server_account.h"
#include "../backend/client/support/backend_server.h"
#include "../support/wait_for.h"
#include "app/shell/app_shell.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app_steps.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

// A new user's first run, as they would do it: the real application (start-up, window,
// screens) against the real velandra-server and the real keyring. Register, read the code
// the server mailed, confirm, create the master password, choose the theme, then add an
// entry, see it in the list, copy its password and delete it; with the slips a new user
// makes on the way: a confirmation that does not match, a mistyped code.
class TestFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void registerConfirmCreateMasterPasswordAndUnlock()
    {
        const BackendServer server = BackendServer::fromFixture();
        qputenv("VELANDRA_BACKEND_URL", server.url.toString().toUtf8());
        qputenv("VELANDRA_PUBLISHABLE_KEY", server.key.toUtf8());
        // Start-up checks for updates: nothing answers here, so none is offered.
        qputenv("VELANDRA_UPDATE_MANIFEST_URL", "http://127.0.0.1:1/app/latest.json");
        // The new account's password and master password are looked up as they are chosen:
        // in no breach.
        const RangeServer range(
            QMap<QString, int> {{QStringLiteral("Correct-horse-7"), 0}, {QStringLiteral("Velandra-2026!"), 0}});
        qputenv("VELANDRA_PWNED_RANGE_URL", range.rangeBase().toUtf8());
        const QString email
            = QStringLiteral("e2e%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));

        AppShell shell;
        QVERIFY(runTask(shell.start({QStringLiteral("velandra")})));
        QuickWindowDriver ui(QuickWindowDriver::mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(ui.window()));
        ui.window()->requestActivate();

        // Signed out: the sign-in page, and from it the registration page.
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("loginButton")), 10000);
        ui.click(QStringLiteral("switchButton"));
        QTRY_VERIFY(ui.item(QStringLiteral("registerButton")));
        ui.fill(QStringLiteral("emailField"), email);
        ui.fill(QStringLiteral("usernameField"), QStringLiteral("Giulia"));
        ui.fill(QStringLiteral("passwordField"), QStringLiteral("Correct-horse-7"));
        ui.fill(QStringLiteral("confirmationField"), QStringLiteral("Correct-horse-8"));
        ui.click(QStringLiteral("registerButton"));
        // The mismatch is said under the confirmation, and goes with the next edit.
        QTRY_COMPARE(ui.item(QStringLiteral("confirmationField"))->property("errorText").toString(),
            QStringLiteral("Le password non coincidono"));
        QCOMPARE(server.mailsTo(email), 0);
        ui.fill(QStringLiteral("confirmationField"), QString());
        QTest::keyClick(ui.window(), Qt::Key_Backspace);
        QCOMPARE(ui.item(QStringLiteral("confirmationField"))->property("errorText").toString(), QString());
        ui.type(QStringLiteral("7"));
        QTest::keyClick(ui.window(), Qt::Key_Return);

        // The confirmation screen, with the code from the server's outbox; a mistyped code
        // first, which is said to be mistyped, then the right one.
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("codeField")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!server.latestCode(email).isEmpty(), 10000);
        const QString code = server.latestCode(email);
        ui.fill(QStringLiteral("codeField"), code == QLatin1String("000000") ? "111111" : "000000");
        QTest::keyClick(ui.window(), Qt::Key_Return);
        Notices &notices = *AppServices::current().notices;
        QTRY_VERIFY2_WITH_TIMEOUT(
            notices.lastText() == QStringLiteral("Codice OTP non valido. Controlla di averlo copiato correttamente."),
            qPrintable(notices.lastText() + " | " + ui.input(QStringLiteral("codeField"))->property("text").toString()
                + " | " + code),
            15000);
        // Keyboard only from here: the notice at the bottom may cover a button.
        QTRY_VERIFY(ui.item(QStringLiteral("verifyButton"))->isEnabled());
        QTRY_VERIFY(ui.input(QStringLiteral("codeField"))->hasActiveFocus());
        QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier);
        ui.type(code);
        QTest::keyClick(ui.window(), Qt::Key_Return);

        // Signed in: the preferences row is provisioned and the unlock screen asks for a
        // new master password.
        QTRY_VERIFY2_WITH_TIMEOUT(ui.item(QStringLiteral("masterPasswordField")),
            qPrintable(notices.lastText() + " | " + QString::number(notices.shownCount()) + " | " + code + " | "
                + (ui.input(QStringLiteral("codeField"))
                        ? ui.input(QStringLiteral("codeField"))->property("text").toString()
                        : QStringLiteral("no code field"))),
            20000);
        QTRY_COMPARE_WITH_TIMEOUT(ui.item(QStringLiteral("masterPasswordButton"))->property("text").toString(),
            QStringLiteral("Salva"), 10000);
        // The field has the focus: typing starts at once. Once the empty vault is seen, the
        // confirmation, typed wrong first, keeps the new master password from being saved.
        QTRY_VERIFY(ui.input(QStringLiteral("masterPasswordField"))->hasActiveFocus());
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("masterConfirmationField")), 10000);
        ui.type(QStringLiteral("Velandra-2026!"));
        QTest::keyClick(ui.window(), Qt::Key_Tab);
        ui.type(QStringLiteral("Velandra-2026?"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QTRY_COMPARE(ui.item(QStringLiteral("masterConfirmationField"))->property("errorText").toString(),
            QStringLiteral("Le password non coincidono"));
        QTest::keyClick(ui.window(), Qt::Key_Backspace);
        ui.type(QStringLiteral("!"));
        QTest::keyClick(ui.window(), Qt::Key_Return);

        // First use: the theme choice, then the home, on this wide window the vault list.
        QTRY_VERIFY2_WITH_TIMEOUT(ui.item(QStringLiteral("confirmThemeButton")),
            qPrintable(notices.lastText() + " | list "
                + QString::number(ui.item(QStringLiteral("passwordListDesktop")) != nullptr) + " | master "
                + QString::number(ui.item(QStringLiteral("masterPasswordField")) != nullptr) + " | unlocked "
                + QString::number(AppServices::current().masterPassword->unlocked()) + " | pages "
                + AppServices::current().navigator->pages().join(',') + " | salt "
                + QString::number(AppServices::current().salt->isLoaded())),
            30000);
        QVERIFY(AppServices::current().masterPassword->unlocked());
        // "Conferma" leads to the home, usually before the save's own answer (the page is
        // gone by then, so "Tema aggiornato con successo" is not shown on first use).
        int presses = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(app_steps::confirmThemeUntilHome(ui, &presses),
            qPrintable(notices.lastText() + " | presses " + QString::number(presses)), 30000);
        // Right after the sign-up the home welcomes the user.
        QTRY_COMPARE(ui.item(QStringLiteral("greeting"))->property("text").toString().section(u',', 0, 0),
            QStringLiteral("Benvenuto"));
        // The stored first-use flag is what moved the gate on.
        QVERIFY(!runTask(SupaBase(*AppServices::current().backend).getFirstTime())
                     .first()
                     .toObject()
                     .value(QStringLiteral("first"))
                     .toBool(true));

        // Add an entry through the editor and see it arrive in the list.
        const QString provider = QStringLiteral("Acme Mail");
        const QString password = QStringLiteral("Zq8!kLm2#pR4");
        ui.click(QStringLiteral("addPasswordButton"));
        QTRY_VERIFY_WITH_TIMEOUT(ui.input(QStringLiteral("providerField")), 10000);
        ui.fill(QStringLiteral("providerField"), provider);
        ui.fill(QStringLiteral("usernameField"), QStringLiteral("giulia@example.org"));
        ui.fill(QStringLiteral("passwordField"), password);
        ui.click(QStringLiteral("saveButton"));
        QTRY_VERIFY_WITH_TIMEOUT(
            app_steps::rowsShown(ui) == 1 && !ui.item(QStringLiteral("passwordManagement")), 20000);

        // Open it, copy its password, delete it: the list follows the stream. Delegates are
        // not QObject children of the window: the list hands out its row.
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(
            ui.item(QStringLiteral("passwordList")), "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        QVERIFY(row);
        QCOMPARE(row->property("provider").toString(), provider);
        QTest::mouseClick(
            ui.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 3, row->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("copyPasswordButton")), 10000);
        ui.click(QStringLiteral("copyPasswordButton"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), password);
        ui.click(QStringLiteral("deleteButton"));
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("confirmDeleteButton")), 10000);
        ui.click(QStringLiteral("confirmDeleteButton"));
        QTRY_VERIFY_WITH_TIMEOUT(app_steps::rowsShown(ui) == 0 && !ui.item(QStringLiteral("passwordDetails")), 20000);
        QVERIFY(ui.item(QStringLiteral("passwordListDesktop")));

        // A later visit of the vault greets the user back. Each click waits for the pages to
        // stop sliding: the page going still holds a rail of its own.
        const auto pagesAtRest = [&ui] {
            const QList<QQuickItem *> items = ui.window()->findChildren<QQuickItem *>();
            return std::none_of(items.cbegin(), items.cend(),
                [](QQuickItem *item) { return item->inherits("QQuickStackView") && item->property("busy").toBool(); });
        };
        ui.click(QStringLiteral("railGenerate"));
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("generatedPassword")) && pagesAtRest(), 10000);
        ui.click(QStringLiteral("railVault"));
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("greeting")) && pagesAtRest(), 10000);
        QCOMPARE(ui.item(QStringLiteral("greeting"))->property("text").toString().section(u',', 0, 0),
            QStringLiteral("Bentornato"));

        // Let the stores and streams of the run settle before the shell goes.
        QTRY_VERIFY_WITH_TIMEOUT(AppServices::current().salt->isLoaded(), 10000);
        QTest::qWait(300);
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_first_run.moc"
