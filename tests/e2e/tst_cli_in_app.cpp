#include "../app/support/quick_window_driver.h"
#include "../app/support/server_account.h"
#include "../cli/cli_process.h"
#include "../support/wait_for.h"
#include "app/shell/app_shell.h"
#include "app/state/master_password_notifier.h"
#include "app_steps.h"
#include "platform/secure_session_storage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

using app_steps::MasterPasswordScreen;

// velandra-cli beside the running application on a private X server: both on the session
// the app keeps in the keyring; an entry the command line adds shows in the open window's
// list through the live stream, with no reload; a copy reaches the X clipboard and leaves
// it when the command is stopped.
class TestCliInApp : public QObject
{
    Q_OBJECT

    const QString m_master = QStringLiteral("Riga-di-Comando-27!");
    std::unique_ptr<ServerAccount> m_account;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<QuickWindowDriver> m_ui;
    CliProcess m_cli;

    QByteArray masterLine() const { return m_master.toUtf8() + '\n'; }

    static QString clipboardText()
    {
        QProcess xclip;
        xclip.start(
            QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        xclip.waitForFinished(10000);
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        // The account the app finds signed in: its session is kept where the app keeps it.
        m_account = std::make_unique<ServerAccount>(std::make_unique<SecureSessionStorage>());
        m_account->register_();
        runTask(m_account->supa.updateFirstTime());
        Passwords entry;
        entry.provider = QStringLiteral("Gmail");
        entry.username = QStringLiteral("anna@gmail.com");
        entry.password = QStringLiteral("Gm-Segreta-91");
        entry.notes = QStringLiteral("Nessuna nota");
        entry.category = QStringLiteral("Email");
        runTask(m_account->supa.insertPassword(entry, m_master, m_account->salt()));

        qputenv("VELANDRA_BACKEND_URL", m_account->server.url.toString().toUtf8());
        qputenv("VELANDRA_PUBLISHABLE_KEY", m_account->server.key.toUtf8());
        qputenv("VELANDRA_UPDATE_MANIFEST_URL", "http://127.0.0.1:1/app/latest.json");
        m_cli.binary = QStringLiteral(VELANDRA_CLI_BINARY);
        m_cli.environment = QProcessEnvironment::systemEnvironment();

        m_shell = std::make_unique<AppShell>();
        QVERIFY(runTask(m_shell->start({QStringLiteral("velandra")})));
        m_ui = std::make_unique<QuickWindowDriver>(QuickWindowDriver::mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(m_ui->window()));
        m_ui->window()->requestActivate();
        app_steps::submitMasterPassword(*m_ui, MasterPasswordScreen::Unlock, m_master);
        QTRY_VERIFY_WITH_TIMEOUT(app_steps::rowsShown(*m_ui) == 1, 30000);
    }

    void entryAddedByTheCliShowsInTheOpenList()
    {
        // The command line signs in with the app's own session: no login needed.
        const CliRun status = m_cli.run({QStringLiteral("status")});
        QVERIFY2(status.exitCode == 0 && status.out.contains(m_account->email), qPrintable(status.out + status.err));

        const CliRun added
            = m_cli.run({QStringLiteral("add"), QStringLiteral("--provider"), QStringLiteral("Dal terminale"),
                            QStringLiteral("--username"), QStringLiteral("anna"), QStringLiteral("--generate"),
                            QStringLiteral("--password-stdin")},
                masterLine());
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        QTRY_VERIFY_WITH_TIMEOUT(app_steps::rowsShown(*m_ui) == 2, 30000);
        QVERIFY(AppServices::current().masterPassword->unlocked());
    }

    void copyReachesTheClipboardAndLeavesIt()
    {
        const std::unique_ptr<QProcess> copy
            = m_cli.start({QStringLiteral("copy"), QStringLiteral("gmail"), QStringLiteral("--password-stdin")});
        copy->write(masterLine());
        copy->closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QStringLiteral("Gm-Segreta-91"), 30000);
        copy->terminate();
        QVERIFY(copy->waitForFinished(10000));
        QCOMPARE(copy->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(clipboardText().isEmpty(), 10000);
    }

    void cleanupTestCase()
    {
        m_ui.reset();
        m_shell.reset();
        m_account.reset();
    }
};

QTEST_MAIN(TestCliInApp)
#include "tst_cli_in_app.moc"
