#include "../support/server_account.h"
#include "app/shell/app_shell.h"
#include "app/shell/navigator.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/state/tray_window_notifier.h"
#include "app/ui/theme_palette.h"
#include "backend/client/backend_client.h"

#include <QApplication>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

class TestAppStart : public QObject
{
    Q_OBJECT

    BackendServer m_server;

    // The state objects live as long as the process in the application; here each test
    // ends its shell, so first let their loads from the keyring and the server finish.
    static void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(AppServices::current().masterPassword->isLoaded(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(AppServices::current().salt->isLoaded(), 10000);
        QTest::qWait(300);
    }

    QQuickWindow *mainWindow()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (auto *quick = qobject_cast<QQuickWindow *>(window);
                quick && quick->title() == QStringLiteral("Velandra"))
                return quick;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_server = BackendServer::fromFixture();
        qputenv("VELANDRA_BACKEND_URL", m_server.url.toString().toUtf8());
        qputenv("VELANDRA_PUBLISHABLE_KEY", m_server.key.toUtf8());
        // Start-up checks for updates: nothing answers here, so none is offered.
        qputenv("VELANDRA_UPDATE_MANIFEST_URL", "http://127.0.0.1:1/app/latest.json");
    }

    void autostartFlag_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("autostart");
        QTest::newRow("exact") << QStringList {"velandra", "--autostart"} << true;
        QTest::newRow("capitals") << QStringList {"velandra", "--AUTOSTART"} << false;
        QTest::newRow("with a value") << QStringList {"velandra", "--autostart=1"} << false;
        QTest::newRow("none") << QStringList {"velandra"} << false;
    }
    void autostartFlag()
    {
        QFETCH(QStringList, arguments);
        QTEST(isAutostartLaunch(arguments), "autostart");
    }

    // No session from an earlier run: the default theme, the window shown, no QML warning.
    void firstRunStartsInTheDefaultTheme()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        AppShell shell;
        QVERIFY(runTask(shell.start({QStringLiteral("velandra")})));
        QCOMPARE(AppServices::current().palette->accentName(), QStringLiteral("orange"));
        QVERIFY(AppServices::current().palette->dark());
        QQuickWindow *window = mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(AppServices::current().navigator->depth(), 1);
        settle();
    }

    // A user who stayed signed in gets their own theme in the first frame; a launch by
    // autostart keeps the window hidden, as if in the tray, until asked for it.
    void restoredSessionBringsTheUsersThemeAndAutostartStaysHidden()
    {
        {
            ServerAccount account(std::make_unique<SecureSessionStorage>());
            account.register_();
            runTask(account.supa.updateTheme(QStringLiteral("green"), false));
        }
        AppShell shell;
        QVERIFY(runTask(shell.start({QStringLiteral("velandra"), QStringLiteral("--autostart")})));
        QCOMPARE(AppServices::current().palette->accentName(), QStringLiteral("green"));
        QVERIFY(!AppServices::current().palette->dark());
        QVERIFY(AppServices::current().backend->auth().currentSession());
        QVERIFY(AppServices::current().trayWindow->inTray());
        QVERIFY(!mainWindow()->isVisible());

        shell.bringToFront();
        QVERIFY(mainWindow()->isVisible());
        QVERIFY(!AppServices::current().trayWindow->inTray());
        runTask(AppServices::current().backend->auth().signOut());
        settle();
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
