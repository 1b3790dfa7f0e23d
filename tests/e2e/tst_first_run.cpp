#include "../app/support/quick_window_driver.h"
#include "../app/support/server_account.h"
#include "../backend/client/support/backend_server.h"
#include "../support/wait_for.h"
#include "app/shell/app_shell.h"
#include "app/shell/navigator.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_client.h"

#include <QQuickWindow>
#include <QTest>
#include <QUuid>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

// A new user's first run, as they would do it: the real application (start-up, window,
// screens) against the real velandra-server and the real keyring. Register, read the code
// the server mailed, confirm, create the master password, and reach the unlocked vault.
class TestFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void registerConfirmCreateMasterPasswordAndUnlock()
    {
        const BackendServer server = BackendServer::fromFixture();
        qputenv("VELANDRA_BACKEND_URL", server.url.toString().toUtf8());
        qputenv("VELANDRA_PUBLISHABLE_KEY", server.key.toUtf8());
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
        ui.fill(QStringLiteral("confirmationField"), QStringLiteral("Correct-horse-7"));
        ui.click(QStringLiteral("registerButton"));

        // The confirmation screen, with the code from the server's outbox.
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("codeField")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!server.latestCode(email).isEmpty(), 10000);
        ui.fill(QStringLiteral("codeField"), server.latestCode(email));
        ui.click(QStringLiteral("verifyButton"));

        // Signed in: the preferences row is provisioned and the unlock screen asks for a
        // new master password.
        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("masterPasswordField")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ui.item(QStringLiteral("masterPasswordButton"))->property("text").toString(),
            QStringLiteral("Salva"), 10000);
        ui.fill(QStringLiteral("masterPasswordField"), QStringLiteral("Velandra-2026!"));
        ui.click(QStringLiteral("masterPasswordButton"));

        QTRY_VERIFY_WITH_TIMEOUT(ui.item(QStringLiteral("vaultUnlocked")), 30000);
        QVERIFY(AppServices::current().masterPassword->unlocked());

        // Let the stores and streams of the run settle before the shell goes.
        QTRY_VERIFY_WITH_TIMEOUT(AppServices::current().salt->isLoaded(), 10000);
        QTest::qWait(300);
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_first_run.moc"
