#include "../app/support/quick_window_driver.h"
#include "../app/support/range_server.h"
#include "../app/support/server_account.h"
#include "../backend/client/support/backend_server.h"
#include "../backend/client/support/memory_session_storage.h"
#include "../support/manual_scheduler.h"
#include "../support/wait_for.h"
#include "app/health/security_health_controller.h"
#include "app/shell/app_shell.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "app/state/timeout_preferences.h"
#include "app_steps.h"
#include "backend/client/backend_client.h"
#include "core/vault/decrypt_passwords.h"
#include "platform/secret_clipboard.h"

#include <QQuickWindow>
#include <QTest>
#include <QUuid>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

using namespace std::chrono_literals;
using app_steps::MasterPasswordScreen;

namespace {

const QString breached = QStringLiteral("password");
const QString shared = QStringLiteral("Tr0ub4dor&3-Velandra-condivisa");

} // namespace

// One user's life with the application beyond the first run, in the real window against
// the real velandra-server and the real keyring: registration and unlock, a few entries,
// the breach check against a range server on loopback, a second account added and switched
// to and back by saved session only, sign-out and sign-in, an entry edited while a second
// device changes it, the narrow window by keyboard and its "Blocca", and the idle lock on a
// clock the test moves, also after a shorter limit was chosen. Each step starts where the one before left the
// application.
class TestAccountJourney : public QObject
{
    Q_OBJECT

    BackendServer m_server = BackendServer::fromFixture();
    std::shared_ptr<ManualScheduler> m_lockTime = std::make_shared<ManualScheduler>();
    qint64 m_nowMicros = 1'765'000'000'000'000;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<QuickWindowDriver> m_ui;
    std::unique_ptr<ServerAccount> m_second;

    const QString m_email
        = QStringLiteral("journey%1@example.org").arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    const QString m_password = QStringLiteral("Correct-horse-7");
    const QString m_master = QStringLiteral("Velandra-2026!");
    const QString m_secondMaster = QStringLiteral("Secondo-conto-9?");
    // `password` as the real range answers it; the shared password in a served range, in no
    // breach; and the passwords the journey chooses, looked up when they are chosen.
    RangeServer m_range {
        QMap<QString, int> {{breached, 10434004}, {shared, 0}, {m_password, 0}, {m_master, 0}, {m_secondMaster, 0}}};
    QString m_firstUid;
    QHash<QString, QPointF> m_lastPosition;
    // A step builds on the one before: after a failure the rest say so instead of failing
    // on their own.
    bool m_broken = false;

    const QuickWindowDriver &ui() const { return *m_ui; }
    const AppServices &app() const { return AppServices::current(); }
    QString currentUid() const
    {
        const auto user = app().backend->auth().currentUser();
        return user ? user->id : QString();
    }

    // A delegate of a list or repeater, found in the drawn tree.
    void clickDrawn(const QString &objectName)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(atRest(objectName, Drawn), qPrintable(objectName), 10000);
        QQuickItem *target = ui().drawnItem(objectName);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(ui().window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Waits for the item to be shown and at rest inside the window (pages and sheets slide
    // in), scrolling it into view when it is below the fold; then clicks it.
    void clickWhenShown(const QString &objectName)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(atRest(objectName), qPrintable(objectName + where(objectName)), 10000);
        ui().click(objectName);
    }

    QString where(const QString &objectName)
    {
        QQuickItem *target = ui().item(objectName);
        if (!target)
            return QStringLiteral(" not shown");
        const QPointF at = target->mapToScene(QPointF(0, 0));
        return QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
    }

    enum Lookup { Child, Drawn };
    bool atRest(const QString &objectName, Lookup lookup = Child)
    {
        // While a page slides, the one going is still drawn and may hold an item of this name.
        for (QQuickItem *view : ui().window()->findChildren<QQuickItem *>()) {
            if (view->inherits("QQuickStackView") && view->property("busy").toBool())
                return false;
        }
        QQuickItem *target = lookup == Drawn ? ui().drawnItem(objectName) : ui().item(objectName);
        if (!target)
            return false;
        if (!ui().inWindow(target))
            QuickWindowDriver::scrollIntoView(target);
        const QPointF at = target->mapToScene(QPointF(0, 0));
        const bool still = at == m_lastPosition.value(objectName);
        m_lastPosition.insert(objectName, at);
        return still && ui().inWindow(target);
    }

    void confirmFirstTheme() { QTRY_VERIFY_WITH_TIMEOUT(app_steps::confirmThemeUntilHome(ui()), 30000); }

    // Moves the vault lock's clock; its timers that fall due run.
    void advanceLockClock(std::chrono::milliseconds step)
    {
        m_nowMicros += std::chrono::microseconds(step).count();
        m_lockTime->advance(step);
    }

private slots:
    void initTestCase()
    {
        qputenv("VELANDRA_BACKEND_URL", m_server.url.toString().toUtf8());
        qputenv("VELANDRA_PUBLISHABLE_KEY", m_server.key.toUtf8());
        // Start-up checks for updates: nothing answers here, so none is offered.
        qputenv("VELANDRA_UPDATE_MANIFEST_URL", "http://127.0.0.1:1/app/latest.json");
        qputenv("VELANDRA_PWNED_RANGE_URL", m_range.rangeBase().toUtf8());
        // The second account exists on the server, not yet on this device.
        m_second = std::make_unique<ServerAccount>();
        m_second->register_();

        m_shell = std::make_unique<AppShell>(LockClock {m_lockTime, [this] { return m_nowMicros; }});
        QVERIFY(runTask(m_shell->start({QStringLiteral("velandra")})));
        m_ui = std::make_unique<QuickWindowDriver>(QuickWindowDriver::mainWindow());
        QVERIFY(QTest::qWaitForWindowExposed(ui().window()));
        ui().window()->requestActivate();
    }

    void init()
    {
        if (m_broken)
            QSKIP("an earlier step of the journey failed");
    }

    void cleanup() { m_broken = m_broken || QTest::currentTestFailed(); }

    void registerAndCreateTheMasterPassword()
    {
        clickWhenShown(QStringLiteral("switchButton"));
        QTRY_VERIFY(ui().item(QStringLiteral("registerButton")));
        ui().fill(QStringLiteral("emailField"), m_email);
        ui().fill(QStringLiteral("usernameField"), QStringLiteral("Marta"));
        ui().fill(QStringLiteral("passwordField"), m_password);
        ui().fill(QStringLiteral("confirmationField"), m_password);
        ui().click(QStringLiteral("registerButton"));
        QTRY_VERIFY_WITH_TIMEOUT(ui().input(QStringLiteral("codeField")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.latestCode(m_email).isEmpty(), 10000);
        QTRY_VERIFY(ui().input(QStringLiteral("codeField"))->hasActiveFocus());
        ui().type(m_server.latestCode(m_email));
        QTest::keyClick(ui().window(), Qt::Key_Return);

        app_steps::submitMasterPassword(ui(), MasterPasswordScreen::Create, m_master);
        confirmFirstTheme();
        QVERIFY(app().masterPassword->unlocked());
        m_firstUid = currentUid();
        QVERIFY(!m_firstUid.isEmpty());
    }

    void addEntries()
    {
        const QList<std::pair<QString, QString>> entries {
            {QStringLiteral("Posta"), breached}, {QStringLiteral("Banca"), shared}, {QStringLiteral("Forum"), shared}};
        for (int i = 0; i < entries.size(); ++i) {
            const auto &[provider, password] = entries[i];
            clickWhenShown(QStringLiteral("addPasswordButton"));
            QTRY_VERIFY_WITH_TIMEOUT(ui().input(QStringLiteral("providerField")), 10000);
            ui().fill(QStringLiteral("providerField"), provider);
            ui().fill(QStringLiteral("usernameField"), QStringLiteral("marta@example.org"));
            ui().fill(QStringLiteral("passwordField"), password);
            // Return in the password field saves, as the button does.
            QTest::keyClick(ui().window(), Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(
                app_steps::rowsShown(ui()) == i + 1 && !ui().item(QStringLiteral("passwordManagement")), 20000);
        }
    }

    void breachCheckAgainstLocalRanges()
    {
        // The rail's own entry, with the vault's score beside it.
        QTRY_VERIFY_WITH_TIMEOUT(
            !ui().item(QStringLiteral("railHealth"))->property("badge").toString().isEmpty(), 10000);
        clickWhenShown(QStringLiteral("railHealth"));
        QTRY_VERIFY_WITH_TIMEOUT(atRest(QStringLiteral("breachCheckButton")), 10000);
        auto *health = ui().window()->findChild<SecurityHealthController *>();
        QVERIFY(health);
        QTRY_COMPARE_WITH_TIMEOUT(health->totalCount(), 3, 10000);
        QCOMPARE(health->weakCount(), 1);
        QCOMPARE(health->reusedCount(), 2);

        const qsizetype before = m_range.requests().size();
        ui().click(QStringLiteral("breachCheckButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!health->checking() && health->outcomesKnown(), 20000);
        QCOMPARE(health->summary(), QStringLiteral("1 compromessa."));
        QCOMPARE(ui().item(QStringLiteral("breachSummary"))->property("text").toString(), health->summary());
        // One request per distinct password, each naming five hexadecimal digits only.
        QCOMPARE(m_range.requests().size() - before, 2);
        for (const RecordingHttpServer::Request &request : m_range.requests())
            QCOMPARE(request.target.size(), qsizetype(QByteArray("/range/").size() + 5));
        QVERIFY(app().breaches->hasResults());
        clickWhenShown(QStringLiteral("railVault"));
        QTRY_COMPARE_WITH_TIMEOUT(app_steps::rowsShown(ui()), 3, 10000);
    }

    void addSecondAccountThenSwitchBackWithoutItsPassword()
    {
        // Added once with its password, through the sheet's sign-in page.
        clickWhenShown(QStringLiteral("railAccount"));
        clickWhenShown(QStringLiteral("addAccountRow"));
        QTRY_VERIFY_WITH_TIMEOUT(atRest(QStringLiteral("loginButton")), 10000);
        ui().fill(QStringLiteral("emailField"), m_second->email);
        ui().fill(QStringLiteral("passwordField"), m_second->password);
        ui().click(QStringLiteral("loginButton"));
        app_steps::submitMasterPassword(ui(), MasterPasswordScreen::Create, m_secondMaster);
        confirmFirstTheme();
        QCOMPARE(currentUid(), m_second->userId());
        QTRY_COMPARE_WITH_TIMEOUT(app().savedAccounts->accounts().size(), qsizetype(2), 10000);
        // Nothing of the first account's vault or breach results came along.
        QTRY_VERIFY_WITH_TIMEOUT(app_steps::rowsShown(ui()) <= 0, 10000);
        QVERIFY(!app().breaches->hasResults());

        // Back and forth by the sheet's rows: the current account is the first row. Each
        // account asks for its own master password, never for the account password, also
        // the second one over its empty vault.
        for (const QString &target : {m_firstUid, m_second->userId(), m_firstUid}) {
            const bool first = target == m_firstUid;
            clickWhenShown(QStringLiteral("railAccount"));
            clickDrawn(QStringLiteral("accountRow1"));
            QTRY_COMPARE_WITH_TIMEOUT(currentUid(), target, 15000);
            app_steps::submitMasterPassword(ui(), MasterPasswordScreen::Unlock, first ? m_master : m_secondMaster);
            QTRY_VERIFY_WITH_TIMEOUT(app().masterPassword->unlocked(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(
                first ? app_steps::rowsShown(ui()) == 3 : ui().item(QStringLiteral("passwordListDesktop")) != nullptr,
                20000);
        }
    }

    void signOutThenSignInAgain()
    {
        clickWhenShown(QStringLiteral("railSignOut"));
        QTRY_VERIFY_WITH_TIMEOUT(!app().backend->auth().currentSession(), 15000);
        QVERIFY(!app().masterPassword->unlocked());
        QTRY_VERIFY_WITH_TIMEOUT(atRest(QStringLiteral("loginButton")), 15000);
        // The other account stays saved on the device; this one is forgotten.
        QTRY_COMPARE_WITH_TIMEOUT(app().savedAccounts->accounts().size(), qsizetype(1), 10000);

        ui().fill(QStringLiteral("emailField"), m_email);
        ui().fill(QStringLiteral("passwordField"), m_password);
        ui().click(QStringLiteral("loginButton"));
        // Sign-out deleted the stored copy: the master password is asked again.
        app_steps::submitMasterPassword(ui(), MasterPasswordScreen::Unlock, m_master);
        QTRY_COMPARE_WITH_TIMEOUT(app_steps::rowsShown(ui()), 3, 20000);
        QCOMPARE(currentUid(), m_firstUid);
    }

    // The same account on a second device changes the entry this window is editing: the
    // editor says so, "Ricarica" takes the other device's values, and the save keeps them
    // along with this window's change.
    void editWhileAnotherDeviceChangesTheEntry()
    {
        MemorySessionStorage sessions;
        BackendClient otherClient(BackendEndpoints(m_server.url), m_server.key, sessions);
        runTask(otherClient.auth().initialize());
        SupaBase other(otherClient);
        runTask(other.signInWithEmailPassword(m_email, m_password));
        const QByteArray salt = runTask(other.getSalt()).value();
        const auto otherEntry = [&](const QString &provider) {
            const QList<Passwords> rows = decryptPasswords(runTask(other.allPasswords()), m_master, salt);
            const auto found = std::find_if(
                rows.cbegin(), rows.cend(), [&](const Passwords &row) { return row.provider == provider; });
            return found == rows.cend() ? std::optional<Passwords>() : std::optional(*found);
        };

        // Rows A to Z: Banca first.
        clickDrawn(QStringLiteral("passwordRow"));
        clickWhenShown(QStringLiteral("editButton"));
        QTRY_VERIFY_WITH_TIMEOUT(atRest(QStringLiteral("providerField")), 10000);
        const std::optional<Passwords> banca = otherEntry(QStringLiteral("Banca"));
        QVERIFY(banca);
        Passwords changed = *banca;
        changed.password = QStringLiteral("Cambiata-altrove-2026!");
        runTask(other.updatePassword(*banca, changed, m_master, salt));

        QTRY_VERIFY_WITH_TIMEOUT(ui().item(QStringLiteral("reloadButton")), 20000);
        clickWhenShown(QStringLiteral("reloadButton"));
        QTRY_COMPARE(ui().input(QStringLiteral("passwordField"))->property("text").toString(), changed.password);
        ui().fill(QStringLiteral("providerField"), QStringLiteral(" online"));
        QTest::keyClick(ui().window(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!ui().item(QStringLiteral("passwordManagement")), 20000);
        const std::optional<Passwords> saved = otherEntry(QStringLiteral("Banca online"));
        QVERIFY(saved);
        QCOMPARE(saved->password, changed.password);
        clickWhenShown(QStringLiteral("closeButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!ui().item(QStringLiteral("passwordDetails")), 10000);
    }

    // The narrow window, keyboard first: the dashboard, the bar's vault, a search that
    // Escape empties, the details opened with Return and closed with Escape; then "Blocca"
    // in the bar locks, and the master password opens the vault again.
    void narrowWindowByKeyboard()
    {
        ui().window()->resize(420, 860);
        QTRY_VERIFY_WITH_TIMEOUT(atRest(QStringLiteral("homepage")), 20000);
        clickDrawn(QStringLiteral("navBarVault"));
        QTRY_VERIFY_WITH_TIMEOUT(atRest(QStringLiteral("passwordListMobile")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(app_steps::rowsShown(ui()), 3, 20000);
        QTest::keyClick(ui().window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(ui().input(QStringLiteral("searchField"))->hasActiveFocus());
        ui().type(QStringLiteral("for"));
        QTRY_COMPARE(app_steps::rowsShown(ui()), 1);
        QTest::keyClick(ui().window(), Qt::Key_Escape);
        QTRY_COMPARE(app_steps::rowsShown(ui()), 3);
        QTRY_VERIFY(ui().item(QStringLiteral("passwordList")));
        ui().item(QStringLiteral("passwordList"))->forceActiveFocus(Qt::TabFocusReason);
        // The chosen row opens with Return.
        QTest::keyClick(ui().window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(atRest(QStringLiteral("copyPasswordButton")), 10000);
        QTest::keyClick(ui().window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!ui().item(QStringLiteral("passwordDetails")), 10000);

        clickDrawn(QStringLiteral("navBarLockNow"));
        QTRY_VERIFY_WITH_TIMEOUT(!app().masterPassword->unlocked(), 10000);
        app_steps::submitMasterPassword(ui(), MasterPasswordScreen::Unlock, m_master);
        QTRY_VERIFY_WITH_TIMEOUT(app().masterPassword->unlocked(), 20000);
        ui().window()->resize(1280, 800);
        QTRY_COMPARE_WITH_TIMEOUT(app_steps::rowsShown(ui()), 3, 20000);
    }

    void idleLockThenUnlockAgain()
    {
        // The idle timer restarted with the last key; 299 s later the vault is still open.
        advanceLockClock(299s);
        QVERIFY(app().masterPassword->unlocked());
        advanceLockClock(1s);
        QVERIFY(!app().masterPassword->unlocked());
        QTRY_VERIFY_WITH_TIMEOUT(!ui().item(QStringLiteral("passwordListDesktop")), 10000);
        app_steps::submitMasterPassword(ui(), MasterPasswordScreen::Unlock, m_master);
        QTRY_COMPARE_WITH_TIMEOUT(app_steps::rowsShown(ui()), 3, 20000);
        QVERIFY(app().masterPassword->unlocked());
    }

    // The limits chosen in the settings reach the running lock and clipboard: a minute
    // without input locks, and copies leave the clipboard after the chosen seconds.
    void chosenLimitsTakeEffect()
    {
        runTask(app().timeouts->setIdleLockSeconds(60));
        runTask(app().timeouts->setClipboardClearSeconds(10));
        QCOMPARE(secretClipboard().clearDelay(), 10s);
        advanceLockClock(59s);
        QVERIFY(app().masterPassword->unlocked());
        advanceLockClock(1s);
        QTRY_VERIFY_WITH_TIMEOUT(!app().masterPassword->unlocked(), 10000);
        runTask(app().timeouts->setIdleLockSeconds(300));
        runTask(app().timeouts->setClipboardClearSeconds(30));
        app_steps::submitMasterPassword(ui(), MasterPasswordScreen::Unlock, m_master);
        QTRY_COMPARE_WITH_TIMEOUT(app_steps::rowsShown(ui()), 3, 20000);
    }

    void cleanupTestCase()
    {
        // The salt reload that follows the last unlock finishes before the shell goes.
        if (m_shell)
            QTRY_VERIFY_WITH_TIMEOUT(app().salt->isLoaded(), 10000);
        m_ui.reset();
        m_shell.reset();
        m_second.reset();
    }
};

QTEST_MAIN(TestAccountJourney)
#include "tst_account_journey.moc"
