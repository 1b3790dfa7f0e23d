/*
 * Exercises the settings controller against a real backend and keyring, checking each action
 * through what is left on the server, in the store, in the notices or on the navigation stack.
 * Before each test a new account is registered and unlocked on a device whose traffic runs through
 * a proxy, so a test can have one chosen request refused. Each test then builds its page over that
 * device, starts a change and runs the page's pending task to its end before looking at results.
 * Teardown lets store operations finish first, then releases the objects in dependency order.
 */
#include "../support/cuttable_proxy.h"
#include "../support/signed_in_device.h"
#include "app/gate/signed_in_controller.h"
#include "app/settings/settings_controller.h"
#include "app/shell/shell_controller.h"
#include "app/state/autostart_notifier.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/theme_notifier.h"
#include "core/config/build_config.h"
#include "platform/biometric_service.h"
#include "platform/linux/xdg_autostart.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The settings screen's actions against the real server, keyring and autostart folder.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<CuttableProxy> m_proxy;
    std::unique_ptr<SignedInDevice> m_device;
    // One folder for the whole run: unlike the other members it is not renewed by init(), so files
    // left in it by one test are still there for the next.
    QTemporaryDir m_home;
    // Owned here because the page gets only a raw pointer through AppServices. Each call of
    // settings() replaces it, so a page from an earlier call must no longer be used.
    std::unique_ptr<AutostartNotifier> m_autostart;
    std::unique_ptr<IconPreferencesNotifier> m_icons;
    // Addresses handed to the opener are recorded here and go no further, so no browser starts
    // during the tests.
    QList<QUrl> m_opened;
    bool m_openerWorks = true;

    // Builds a page over the current device. An empty folder means the temporary one; a test
    // passes its own path to make the autostart entry fail.
    std::unique_ptr<SettingsController> settings(const QString &autostartFolder = {})
    {
        m_autostart = std::make_unique<AutostartNotifier>(createStorageService(),
            std::make_shared<XdgAutostart>(
                autostartFolder.isEmpty() ? m_home.path() : autostartFolder, QStringLiteral("/opt/velandra/velandra")));
        AppServices services = m_device->services();
        services.autostart = m_autostart.get();
        services.iconPreferences = m_icons.get();
        // The opener reads m_openerWorks when a link is opened, not when the page is built, and
        // records the address before answering, so a failed attempt is recorded too.
        return std::make_unique<SettingsController>(services, [this](const QUrl &url) {
            m_opened << url;
            return m_openerWorks;
        });
    }

    // Runs a switch's change to its end: true when the switch showed it was saving and no
    // longer does. (A fake service or a refused folder may answer within the call itself.)
    bool showsSavingUntilDone(
        SettingsController &page, bool (SettingsController::*saving)() const, const std::function<void()> &change)
    {
        bool shown = false;
        // Connected before the change starts, since saving may begin and end inside change()
        // itself. The |= keeps a true once seen, even though later signals report false.
        const auto watch = connect(&page, &SettingsController::busyChanged, this, [&] { shown |= (page.*saving)(); });
        change();
        runTask(page.settled());
        // The page outlives this call while the lambda refers to the local flag, so the connection
        // has to end here.
        disconnect(watch);
        return shown && !(page.*saving)();
    }

    // Asks the store itself rather than a notifier, so a value held only in memory does not pass.
    std::optional<QString> stored(const char *key) { return runTask(createStorageService()->read(QLatin1String(key))); }

private slots:
    void init()
    {
        m_proxy = std::make_unique<CuttableProxy>(BackendServer::fromFixture().url);
        // Needs the proxy's address, hence the order. Registration and unlock run here, before a
        // test sets up any refusal.
        m_device = std::make_unique<SignedInDevice>(m_proxy->url());
        m_device->registerAndUnlock(QStringLiteral("Impostazioni-1!"));
        m_icons = std::make_unique<IconPreferencesNotifier>(createStorageService());
        m_opened.clear();
        m_openerWorks = true;
    }

    void cleanup()
    {
        // Store operations still on their way finish before the objects they report to go.
        runTask(createStorageService()->read(QStringLiteral("SETTLE")));
        m_autostart.reset();
        m_icons.reset();
        // The device's client talks through the proxy, so it goes first.
        m_device.reset();
        m_proxy.reset();
    }

    void accountRows()
    {
        auto page = settings();
        QCOMPARE(page->email(), m_device->account.email);
        QCOMPARE(page->username(), QStringLiteral("Anna"));
    }

    void renameOnTheServer()
    {
        auto page = settings();
        page->openRename();
        // The empty name is turned down within the call: the error is read without waiting and no
        // save has started.
        page->confirmRename(QString());
        QCOMPARE(page->renameFieldError(), QStringLiteral("Inserisci nuovo username"));
        QVERIFY(!page->renameSaving());

        page->confirmRename(QStringLiteral("Bianca"));
        // Checked before the event loop runs again, so the close request below arrives while the
        // save is still pending.
        QVERIFY(page->renameSaving());
        page->closeRename(); // refused while saving
        runTask(page->settled());
        QVERIFY(!page->renameOpened());
        QCOMPARE(page->username(), QStringLiteral("Bianca"));
        // A new sign-in elsewhere sees the new name.
        ServerAccount elsewhere;
        runTask(elsewhere.client.auth().signInWithPassword(m_device->account.email, m_device->account.password));
        QCOMPARE(elsewhere.client.auth().currentUser()->userMetadata.value(QStringLiteral("displayName")).toString(),
            QStringLiteral("Bianca"));
    }

    // Two devices open on one account: a rename and a theme chosen on one show on the
    // other at once (its preferences stream), in every place that shows the name.
    void renameAndThemeReachTheOtherDevice()
    {
        // Built without the proxy's address and signed in to the first device's account instead of
        // registering its own.
        SignedInDevice other;
        runTask(other.account.client.auth().signInWithPassword(m_device->account.email, m_device->account.password));
        runTask(other.salt.reload());
        runTask(other.masterPassword.setMasterPassword(QStringLiteral("Impostazioni-1!")));
        ThemeNotifier otherTheme(other.account.client);
        AppServices there = other.services();
        there.theme = &otherTheme;
        SignedInController gate(other.account.userId(), there, nullptr);
        ShellController shell(there);
        SettingsController otherSettings(there, [](const QUrl &) { return true; });
        // The other device must be unlocked and show the starting accent before anything changes;
        // otherwise the later values would not prove that an update arrived.
        QTRY_COMPARE_WITH_TIMEOUT(gate.step(), SignedInController::Unlocked, 20000);
        QCOMPARE(otherTheme.accentName(), QStringLiteral("orange"));
        QSignalSpy renamed(&shell, &ShellController::accountChanged);

        auto page = settings();
        page->openRename();
        page->confirmRename(QStringLiteral("Bianca"));
        runTask(page->settled());
        ThemeNotifier theme(m_device->account.client);
        runTask(theme.save(QStringLiteral("blue"), false));

        // Only the shell's name is waited for. The initials and the other settings page are read
        // straight after, so they must be current by the time that name is.
        QTRY_COMPARE_WITH_TIMEOUT(shell.displayName(), QStringLiteral("Bianca"), 20000);
        QVERIFY(!renamed.isEmpty());
        QCOMPARE(shell.initials(), QStringLiteral("B"));
        QCOMPARE(otherSettings.username(), QStringLiteral("Bianca"));
        QTRY_COMPARE_WITH_TIMEOUT(otherTheme.accentName(), QStringLiteral("blue"), 20000);
        QVERIFY(!otherTheme.darkMode());
    }

    void renameRefusedStaysOpen()
    {
        // Only the user update is refused; the proxy is new for each test, so nothing needs
        // restoring afterwards.
        m_proxy->refuse("PUT /auth/v1/user");
        auto page = settings();
        page->openRename();
        page->confirmRename(QStringLiteral("Carla"));
        runTask(page->settled());
        QVERIFY(page->renameOpened());
        QVERIFY(page->renameError().startsWith(QStringLiteral("Aggiornamento non riuscito: ")));
        QCOMPARE(page->username(), QStringLiteral("Anna"));
    }

    void biometricSwitch_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("notice");
        QTest::newRow("recognised") << true << true << true << QString();
        QTest::newRow("prompt refused") << true << false << false << QString();
        // The fake would recognise the user here, so the switch staying off can only be due to the
        // missing sensor.
        QTest::newRow("no sensor") << false << true << false
                                   << QStringLiteral("Nessun sensore biometrico configurato su questo dispositivo.");
    }

    void biometricSwitch()
    {
        QFETCH(bool, available);
        QFETCH(bool, recognised);
        QFETCH(bool, enabled);
        QFETCH(QString, notice);
        // Puts the switch and its stored value at off first, so an "on" at the end comes from this
        // change.
        runTask(m_device->masterPassword.setBiometricEnabled(false));
        m_device->biometric.available = available;
        m_device->biometric.answer = recognised;
        auto page = settings();
        QVERIFY(showsSavingUntilDone(
            *page, &SettingsController::savingBiometric, [&] { page->setBiometricEnabled(true); }));
        QCOMPARE(m_device->masterPassword.biometricEnabled(), enabled);
        QCOMPARE(stored("BIOMETRIC_UNLOCK_ENABLED"), std::optional<QString>(enabled ? "true" : "false"));
        QCOMPARE(m_device->notices.lastText(), notice);
        // Guarded because last() requires a non-empty list, and without a sensor no prompt is
        // expected.
        if (available)
            QCOMPARE(m_device->biometric.prompts.last(), QStringLiteral("Conferma per attivare lo sblocco biometrico"));
    }

    // Linux has no biometric service: the row is left out. A platform that has one (here
    // the fake sensor) offers it, whether or not a sensor is set up.
    void biometricOfferedOnlyWhereThePlatformHasIt()
    {
        QVERIFY(settings()->biometricOffered());
        DeviceBiometricService thisPlatform;
        AppServices services = m_device->services();
        services.biometric = &thisPlatform;
        QVERIFY(!SettingsController(services, [](const QUrl &) { return true; }).biometricOffered());
    }

    void autostartRefusedStaysOff()
    {
        // The autostart folder's place is taken by a file: the system refuses the entry.
        QFile blocker(m_home.filePath(QStringLiteral("blocked")));
        // Opening for writing creates the file, so the path exists but cannot serve as a folder.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        auto page = settings(blocker.fileName());
        QTRY_VERIFY(!m_autostart->enabled());
        QVERIFY(showsSavingUntilDone(
            *page, &SettingsController::savingAutostart, [&] { page->setAutostartEnabled(true); }));
        QVERIFY(!m_autostart->enabled());
        QVERIFY(m_device->notices.lastText().startsWith(QStringLiteral("Impostazione non riuscita: ")));
    }

    void switchesStoreTheirPreferences()
    {
        auto page = settings();
        page->setLockWhileInTrayEnabled(false);
        page->setRealIconsEnabled(true);
        // One wait covers both changes started above.
        runTask(page->settled());
        QVERIFY(!m_device->masterPassword.lockWhileInTray());
        QCOMPARE(stored("LOCK_WHILE_IN_TRAY"), QStringLiteral("false"));
        QVERIFY(m_icons->showRealIcons());
        // Switching back shows that "true" is written out as a value too, not just "false".
        page->setLockWhileInTrayEnabled(true);
        runTask(page->settled());
        QCOMPARE(stored("LOCK_WHILE_IN_TRAY"), QStringLiteral("true"));
    }

    void supportLinks_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("openerWorks");
        QTest::newRow("paypal") << int(SettingsController::PayPal) << true;
        QTest::newRow("ko-fi") << int(SettingsController::KoFi) << true;
        QTest::newRow("buy me a coffee, browser missing") << int(SettingsController::BuyMeACoffee) << false;
    }

    void supportLinks()
    {
        QFETCH(int, link);
        QFETCH(bool, openerWorks);
        m_openerWorks = openerWorks;
        auto page = settings();
        page->openSupportLink(SettingsController::SupportLink(link));
        const BuildConfig &config = BuildConfig::instance();
        // Indexed by the link's enum value, so the order must match SupportLink: PayPal 0, KoFi 1,
        // BuyMeACoffee 2.
        const QString expected[] = {config.donationPaypalUrl, config.donationKofiUrl, config.donationBuyMeACoffeeUrl};
        QCOMPARE(m_opened, QList<QUrl> {QUrl(expected[link])});
        QCOMPARE(m_device->notices.lastText(), openerWorks ? QString() : QStringLiteral("Impossibile aprire il link."));
    }

    // Narrow: the security check opens on top, back returns to the settings. Wide: it is
    // the rail's destination, shown with the rail.
    void securityCheckOpens()
    {
        auto page = settings();
        m_device->navigator.replaceAll(QStringLiteral("SettingsPage"));
        page->openSecurityHealth(false);
        QCOMPARE(m_device->navigator.pages(),
            (QStringList {QStringLiteral("SettingsPage"), QStringLiteral("SecurityHealthPage")}));
        m_device->navigator.pop();
        // The wide layout replaces the whole stack, so one page remains and there is no settings
        // page beneath it to go back to.
        page->openSecurityHealth(true);
        QCOMPARE(m_device->navigator.pages(), QStringList {QStringLiteral("SecurityHealthScreen")});
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
