#include "../app/support/server_account.h"
#include "../support/manual_scheduler.h"
#include "../support/wait_for.h"
#include "app/shell/app_services.h"
#include "app/shell/app_shell.h"
#include "app/shell/navigator.h"
#include "app/state/master_password_notifier.h"
#include "app/state/secure_session_storage.h"
#include "app/state/tray_window_notifier.h"
#include "app/tray/tray_support.h"
#include "app_steps.h"
#include "platform/single_instance.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

using namespace std::chrono_literals;

namespace {

const QString kMaster = QStringLiteral("Abcdef1!x");

// xdotool with the given arguments, on the test's own X server.
void xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(tool.waitForFinished(10000) && tool.exitCode() == 0, qPrintable(arguments.join(u' ')));
}

// The X clipboard as another client reads it.
QString xClipboard()
{
    QProcess reader;
    reader.start(
        QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Answering the read is our own event loop's job, so wait while it turns.
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace

// The tray as a user meets it, on an X server with a real tray (trayer) and the real
// server and keyring: started by autostart with only the icon showing, real clicks on the
// icon open and close the popup and a double click opens the full window; the shortcut
// opens the popup from the keyboard, where the vault is unlocked, searched and a password
// copied to the X clipboard with Enter; a lock takes it off again; the popup opens and
// goes over the full window's editor without touching its draft; Escape dismisses it;
// "Blocca ora" beside its search locks; `velandra --popup` reaches the running copy.
class TestTrayJourney : public QObject
{
    Q_OBJECT

    BackendServer m_server = BackendServer::fromFixture();
    std::shared_ptr<ManualScheduler> m_lockTime = std::make_shared<ManualScheduler>();
    std::unique_ptr<AppShell> m_shell;
    bool m_broken = false;

    TraySupport &tray() { return *m_shell->tray(); }
    // The full window.
    QQuickWindow *window() { return QuickWindowDriver::mainWindow(); }
    QWindow *popup() { return &tray().popup(); }
    QObject *popupItem(const QString &name) { return popup()->findChild<QObject *>(name); }
    // A text field of the popup has the keyboard focus (fields take it on the frame after
    // their page).
    bool typingGoesToAField()
    {
        auto *quick = qobject_cast<QQuickWindow *>(popup());
        return quick && quick->activeFocusItem() && quick->activeFocusItem()->inherits("QQuickTextInput");
    }
    bool popupShown() { return tray().compactShowing() && popup()->isExposed(); }

    void clickIcon(int clicks = 1)
    {
        const QPoint centre = tray().icon().geometry().center();
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
            QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
            QStringLiteral("120"), QStringLiteral("1")});
    }

private slots:
    void initTestCase()
    {
        qputenv("VELANDRA_BACKEND_URL", m_server.url.toString().toUtf8());
        qputenv("VELANDRA_PUBLISHABLE_KEY", m_server.key.toUtf8());
        // An account that stayed signed in, with a few entries; the vault locked.
        ServerAccount account(std::make_unique<SecureSessionStorage>());
        account.register_();
        const QByteArray salt = account.salt();
        for (const auto &[provider, password] : {std::pair {QStringLiteral("Posta"), QStringLiteral("p0sta!A")},
                 std::pair {QStringLiteral("Banca"), QStringLiteral("b4nca!B")}})
            runTask(account.supa.insertPassword(Passwords {std::nullopt, provider.toLower() + QStringLiteral(".anna"),
                                                    provider, password, {}, {}, std::nullopt},
                kMaster, salt));
    }

    void init() { QVERIFY2(!m_broken, "an earlier step failed"); }
    void cleanup() { m_broken = m_broken || QTest::currentTestFailed(); }

    void autostartShowsOnlyTheIcon()
    {
        m_shell = std::make_unique<AppShell>(LockClock {m_lockTime, [] { return qint64(1'765'000'000'000'000); }});
        QVERIFY(runTask(m_shell->start({QStringLiteral("velandra"), QStringLiteral("--autostart")})));
        QVERIFY(AppServices::current().trayWindow->inTray());
        QVERIFY(!window()->isVisible());
        // Docked once trayer has embedded it in its panel along the bottom edge (before, the
        // icon's window sits at the origin).
        QTRY_VERIFY_WITH_TIMEOUT(tray().icon().geometry().width() > 0 && tray().icon().geometry().y() > 0, 10000);
        QCOMPARE(tray().iconFile(), QStringLiteral(":/tray/tray_locked.svg"));
    }

    void clicksOnTheIcon()
    {
        clickIcon();
        QTRY_VERIFY_WITH_TIMEOUT(popupShown(), 10000);
        QVERIFY(!AppServices::current().trayWindow->inTray());
        QCOMPARE(popup()->size(), QSize(360, 480));
        // A window of its own: the full window stays in the tray.
        QVERIFY(!window()->isVisible());
        // Over the icon, inside the screen.
        const QRect icon = tray().icon().geometry();
        QVERIFY(popup()->geometry().bottom() < icon.top());
        QVERIFY(popup()->screen()->geometry().contains(popup()->geometry()));

        clickIcon();
        QTRY_VERIFY_WITH_TIMEOUT(!popup()->isVisible(), 10000);
        QVERIFY(AppServices::current().trayWindow->inTray());

        clickIcon(2);
        QTRY_VERIFY_WITH_TIMEOUT(window()->isVisible() && window()->isExposed(), 10000);
        QVERIFY(!tray().compactShowing());
        QVERIFY(!popup()->isVisible());
        QVERIFY(window()->width() > 360);
    }

    void shortcutUnlocksSearchesAndCopies()
    {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")});
        QTRY_VERIFY_WITH_TIMEOUT(popupShown() && popup()->isActive(), 10000);

        // The unlock panel's field has the focus: typed and Enter.
        QTRY_VERIFY_WITH_TIMEOUT(typingGoesToAField(), 10000);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), kMaster});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_VERIFY_WITH_TIMEOUT(AppServices::current().masterPassword->unlocked(), 20000);
        // The notifier tells once the password is stored too.
        QTRY_COMPARE_WITH_TIMEOUT(tray().iconFile(), QStringLiteral(":/tray/tray_unlocked.svg"), 10000);

        // The list's search field has the focus once the keys are warm and the rows came.
        QTRY_VERIFY_WITH_TIMEOUT(popupItem(QStringLiteral("compactList")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(popupItem(QStringLiteral("compactList"))->property("count").toInt() == 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(typingGoesToAField(), 10000);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("pos")});
        QTRY_COMPARE_WITH_TIMEOUT(popupItem(QStringLiteral("compactList"))->property("count").toInt(), 1, 10000);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QTRY_VERIFY_WITH_TIMEOUT(!popup()->isVisible(), 10000);
        // The full window under it is still there.
        QVERIFY(window()->isVisible());
        QVERIFY(!AppServices::current().trayWindow->inTray());
        QCOMPARE(xClipboard(), QStringLiteral("p0sta!A"));

        // Again, still unlocked: straight to the search, drawn across the popup (the page is
        // ready at once this time); Ctrl+Enter copies the username.
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")});
        QTRY_VERIFY_WITH_TIMEOUT(popupShown() && popup()->isActive(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(popupItem(QStringLiteral("compactList")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            popupItem(QStringLiteral("compactSearchField"))->property("width").toReal() > 200, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(typingGoesToAField(), 10000);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("ban")});
        QTRY_COMPARE_WITH_TIMEOUT(popupItem(QStringLiteral("compactList"))->property("count").toInt(), 1, 10000);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")});
        QTRY_VERIFY_WITH_TIMEOUT(!popup()->isVisible(), 10000);
        QCOMPARE(xClipboard(), QStringLiteral("banca.anna"));

        // The lock takes the copied password off the clipboard (the idle lock, on the
        // test's own clock).
        m_lockTime->advance(301s);
        QTRY_VERIFY_WITH_TIMEOUT(!AppServices::current().masterPassword->unlocked(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(xClipboard(), QString(), 10000);
    }

    // The full window showing the editor with a draft: the popup opens over it by a click
    // and by the shortcut, and goes, and the editor and its draft are still there.
    void popupLeavesTheOpenEditor()
    {
        runTask(AppServices::current().masterPassword->setMasterPassword(kMaster));
        QuickWindowDriver ui(window());
        // A first use asks for the theme before the vault shows.
        QTRY_VERIFY_WITH_TIMEOUT(app_steps::confirmThemeUntilHome(ui), 20000);
        AppServices::current().navigator->presentDialog(QStringLiteral("PasswordManagement"));
        QTRY_VERIFY_WITH_TIMEOUT(ui.input(QStringLiteral("providerField")), 10000);
        ui.fill(QStringLiteral("providerField"), QStringLiteral("Bozza"));
        const QStringList pages = AppServices::current().navigator->pages();
        const QRect place = window()->geometry();
        const auto untouched = [&] {
            QVERIFY(window()->isVisible());
            QCOMPARE(window()->geometry(), place);
            QCOMPARE(AppServices::current().navigator->pages(), pages);
            QVERIFY(ui.input(QStringLiteral("providerField")));
            QCOMPARE(ui.input(QStringLiteral("providerField"))->property("text").toString(), QStringLiteral("Bozza"));
        };

        clickIcon();
        QTRY_VERIFY_WITH_TIMEOUT(popupShown(), 10000);
        untouched();
        clickIcon();
        QTRY_VERIFY_WITH_TIMEOUT(!popup()->isVisible(), 10000);
        untouched();

        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")});
        QTRY_VERIFY_WITH_TIMEOUT(popupShown() && popup()->isActive(), 10000);
        untouched();
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(!popup()->isVisible(), 10000);
        untouched();
        QVERIFY(!AppServices::current().trayWindow->inTray());
    }

    // "Blocca ora" beside the popup's search locks the vault; the icon shows it locked.
    void popupLocksNow()
    {
        QVERIFY(AppServices::current().masterPassword->unlocked());
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")});
        QTRY_VERIFY_WITH_TIMEOUT(popupShown() && popup()->isActive(), 10000);
        QQuickItem *lock = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (lock = qobject_cast<QQuickItem *>(popupItem(QStringLiteral("compactLockNow")))) && lock->isVisible(),
            20000);
        QTest::mouseClick(
            popup(), Qt::LeftButton, {}, lock->mapToScene(QPointF(lock->width() / 2, lock->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(!AppServices::current().masterPassword->unlocked(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(tray().iconFile(), QStringLiteral(":/tray/tray_locked.svg"), 10000);
        tray().dismissCompactPopup();
    }

    void popupArgumentReachesTheRunningCopy()
    {
        SingleInstance running(QStringLiteral("velandra"));
        QVERIFY(running.claim(QApplication::arguments()));
        connect(&running, &SingleInstance::activationRequested, m_shell.get(), &AppShell::activate);
        QProcess second;
        second.start(QStringLiteral(VELANDRA_BINARY), {QStringLiteral("--popup")});
        QTRY_VERIFY_WITH_TIMEOUT(popupShown(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        tray().dismissCompactPopup();
    }

    void cleanupTestCase()
    {
        if (!m_shell)
            return;
        runTask(AppServices::current().backend->auth().signOut());
        QTest::qWait(300);
        m_shell.reset();
    }
};

QTEST_MAIN(TestTrayJourney)
#include "tst_tray_journey.moc"
