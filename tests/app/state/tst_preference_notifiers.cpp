/*
 * Tests the notifiers that keep user preferences, using the storage service from
 * createStorageService and, for failures, a storage that refuses. A notifier starts loading when
 * it is built and reports the end later, so a case first puts the stored text in place, then
 * builds the notifier, then waits. Cases that count notifications clear the spy after the load,
 * leaving only those caused by the setter. Autostart also has an entry file, kept in a temporary
 * configuration folder so that a case can inspect it.
 */
#include "../../support/failing_secure_storage.h"
#include "../../support/wait_for.h"
#include "app/state/autostart_notifier.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/timeout_preferences.h"
#include "app/state/tray_window_notifier.h"
#include "platform/linux/xdg_autostart.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Waits until a notifier over the keyring has loaded: it notifies once at the end.
void waitLoaded(QSignalSpy &changed)
{
    // The count is looked at first because wait only notices signals that arrive after it is
    // called; a load that had already finished would otherwise run into the ten-second limit.
    QVERIFY(changed.count() > 0 || changed.wait(10000));
}

// A file that cannot be opened gives a null string, so a missing entry shows up as a failed
// comparison with the expected text.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestPreferenceNotifiers : public QObject
{
    Q_OBJECT

    std::unique_ptr<SecureStorageService> m_store = createStorageService();
    // Reads through the fixture's own service, so the answer is what reached the store and not
    // what a notifier remembers. An absent key gives nullopt, which is different from a stored
    // "false".
    std::optional<QString> stored(const QString &key) { return runTask(m_store->read(key)); }

private slots:
    // The diagnostics these cases look for go to the debug log.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velandra.app.debug=true")); }

    // QtTest runs this before each test function and each data row, so a value written by one row
    // is gone before the next. Keys added to these tests need deleting here as well, or they would
    // carry over between cases.
    void init()
    {
        runTask(m_store->deleteKey(QStringLiteral("AUTOSTART_ENABLED")));
        runTask(m_store->deleteKey(QStringLiteral("SHOW_REAL_ICONS")));
        runTask(m_store->deleteKey(TimeoutPreferences::idleLockKey));
        runTask(m_store->deleteKey(TimeoutPreferences::clipboardClearKey));
    }

    void storedTextDecidesTheFlag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("true") << QStringLiteral("true") << true;
        // The comparison is exact: other spellings of the word count as false, the same as an
        // explicit "false".
        QTest::newRow("True") << QStringLiteral("True") << false;
        QTest::newRow("TRUE") << QStringLiteral("TRUE") << false;
        QTest::newRow("false") << QStringLiteral("false") << false;
    }

    void storedTextDecidesTheFlag()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        // Both keys are written before the notifiers exist, because their loads begin at
        // construction and could otherwise read the store too early.
        runTask(m_store->write(QStringLiteral("SHOW_REAL_ICONS"), text));
        runTask(m_store->write(QStringLiteral("AUTOSTART_ENABLED"), text));
        QTemporaryDir config;
        auto autostart = std::make_shared<XdgAutostart>(config.path(), QStringLiteral("/opt/velandra/velandra"));

        IconPreferencesNotifier icons(createStorageService());
        AutostartNotifier starts(createStorageService(), autostart);
        QSignalSpy iconsChanged(&icons, &IconPreferencesNotifier::changed);
        QSignalSpy startsChanged(&starts, &AutostartNotifier::changed);
        waitLoaded(iconsChanged);
        waitLoaded(startsChanged);
        QCOMPARE(icons.showRealIcons(), enabled);
        QCOMPARE(starts.enabled(), enabled);
        // With autostart on, loading rewrites the entry for the executable running now;
        // a stored false leaves the system alone.
        QCOMPARE(QFile::exists(autostart->entryPath()), enabled);
    }

    void autostartLoadRealignsAMovedExecutable()
    {
        runTask(m_store->write(QStringLiteral("AUTOSTART_ENABLED"), QStringLiteral("true")));
        QTemporaryDir config;
        // Leaves an entry for the old path in the same configuration folder. The test never calls
        // setEnabled on the notifier, so only its load can replace that entry.
        XdgAutostart(config.path(), QStringLiteral("/old place/velandra")).setAutostart(true);
        auto moved = std::make_shared<XdgAutostart>(config.path(), QStringLiteral("/new place/velandra"));
        AutostartNotifier starts(createStorageService(), moved);
        QSignalSpy changed(&starts, &AutostartNotifier::changed);
        waitLoaded(changed);
        // The whole file is compared, so leftovers of the old entry would fail too. The path
        // contains a space, which the written entry has to carry correctly.
        QCOMPARE(readFile(moved->entryPath()), XdgAutostart::entryFor(QStringLiteral("/new place/velandra")));
    }

    void unreadablePreferencesReadAsFalseAndAreLogged()
    {
        // Both messages are registered before the notifiers are built, since the failing storage
        // refuses straight away and the log lines may come during construction. A message that
        // never appears fails the test.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression(
                "^Preferenza icone non leggibile dallo storage: Archivio sicuro del dispositivo non disponibile"));
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("^Preferenza di avvio automatico non leggibile dallo storage: Archivio sicuro"));
        QTemporaryDir config;
        IconPreferencesNotifier icons(std::make_unique<FailingSecureStorage>());
        AutostartNotifier starts(std::make_unique<FailingSecureStorage>(),
            std::make_shared<XdgAutostart>(config.path(), QStringLiteral("/x")));
        // The refusal comes at once: both have loaded by now.
        QCOMPARE(icons.showRealIcons(), false);
        // A failed read does not escape as an exception: the notifier remains usable and reports
        // the preference as off.
        QCOMPARE(starts.enabled(), false);
    }

    void settingWritesTheEntryTheStoreAndNotifies()
    {
        QTemporaryDir config;
        auto autostart = std::make_shared<XdgAutostart>(config.path(), QStringLiteral("/opt/velandra/velandra"));
        AutostartNotifier starts(createStorageService(), autostart);
        QSignalSpy changed(&starts, &AutostartNotifier::changed);
        waitLoaded(changed);
        // Drops the notification sent by the load, so the count of 1 below belongs to setEnabled
        // alone.
        changed.clear();

        runTask(starts.setEnabled(true));
        QVERIFY(starts.enabled());
        QVERIFY(QFile::exists(autostart->entryPath()));
        QCOMPARE(stored(QStringLiteral("AUTOSTART_ENABLED")), QStringLiteral("true"));
        QCOMPARE(changed.count(), 1);

        runTask(starts.setEnabled(false));
        QVERIFY(!QFile::exists(autostart->entryPath()));
        // Switching off removes the entry file but keeps the key, now holding "false".
        QCOMPARE(stored(QStringLiteral("AUTOSTART_ENABLED")), QStringLiteral("false"));
    }

    void refusedAutostartChangesNothing()
    {
        QTemporaryDir config;
        // A file where the autostart folder belongs: the system refuses the entry.
        QFile blocker(config.path() + QStringLiteral("/autostart"));
        // Opening creates the file on disk, and a folder of the same name can then no longer be
        // made.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AutostartNotifier starts(
            createStorageService(), std::make_shared<XdgAutostart>(config.path(), QStringLiteral("/x")));
        QSignalSpy changed(&starts, &AutostartNotifier::changed);
        waitLoaded(changed);
        changed.clear();

        // The error must reach the caller with nothing half done. The flag stays off, the key that
        // init deleted is still absent and no notification is sent, so the store cannot claim an
        // autostart that the system refused.
        QVERIFY_THROWS_EXCEPTION(AutostartError, runTask(starts.setEnabled(true)));
        QCOMPARE(starts.enabled(), false);
        QCOMPARE(stored(QStringLiteral("AUTOSTART_ENABLED")), std::nullopt);
        QCOMPARE(changed.count(), 0);
    }

    void iconPreferenceWritesAndNotifies()
    {
        IconPreferencesNotifier icons(createStorageService());
        QSignalSpy changed(&icons, &IconPreferencesNotifier::changed);
        waitLoaded(changed);
        changed.clear();
        runTask(icons.setEnabled(true));
        QVERIFY(icons.showRealIcons());
        QCOMPARE(stored(QStringLiteral("SHOW_REAL_ICONS")), QStringLiteral("true"));
        QCOMPARE(changed.count(), 1);
    }

    // The load's read, asked first, answers while the write is on its way, with the value
    // from before it.
    void aValueSetBeforeTheLoadAnswersIsKept()
    {
        IconPreferencesNotifier icons(createStorageService());
        // There is deliberately no wait for the load. The key was deleted by init, so the pending
        // read finds nothing, which means false; applying that late answer would undo the true set
        // here.
        runTask(icons.setEnabled(true));
        QVERIFY(icons.showRealIcons());
    }

    // Only one of the offered choices is taken from the store; anything else is the default.
    void storedTimeoutsReadAsChoicesOrDefaults_data()
    {
        // A null text: nothing stored.
        QTest::addColumn<QString>("idleText");
        QTest::addColumn<QString>("clipboardText");
        QTest::addColumn<int>("idle");
        QTest::addColumn<int>("clipboard");
        // Fixes the defaults: 300 seconds for the idle lock and 30 for clearing the clipboard.
        QTest::newRow("absent") << QString() << QString() << 300 << 30;
        QTest::newRow("choices") << QStringLiteral("900") << QStringLiteral("120") << 900 << 120;
        // A valid number is not enough: 301 is not rounded to the nearby 300, and 0 is not taken
        // as a way to turn clearing off.
        QTest::newRow("not offered") << QStringLiteral("301") << QStringLiteral("0") << 300 << 30;
        // The leading digit of "5 minuti" must not be read as 5; the text as a whole has to be a
        // number.
        QTest::newRow("not numbers") << QStringLiteral("5 minuti") << QStringLiteral("") << 300 << 30;
    }

    void storedTimeoutsReadAsChoicesOrDefaults()
    {
        QFETCH(QString, idleText);
        QFETCH(QString, clipboardText);
        QFETCH(int, idle);
        QFETCH(int, clipboard);
        if (!idleText.isNull())
            runTask(m_store->write(TimeoutPreferences::idleLockKey, idleText));
        if (!clipboardText.isNull())
            runTask(m_store->write(TimeoutPreferences::clipboardClearKey, clipboardText));
        TimeoutPreferences timeouts(createStorageService());
        QTRY_VERIFY_WITH_TIMEOUT(timeouts.isLoaded(), 10000);
        QCOMPARE(timeouts.idleLockSeconds(), idle);
        QCOMPARE(timeouts.clipboardClearSeconds(), clipboard);
    }

    // A choice is written and read back by the next start; a value not offered is ignored.
    void chosenTimeoutsAreKept()
    {
        {
            // The inner block destroys this object before the next one is built, so the values
            // read afterwards can only come from the store.
            TimeoutPreferences timeouts(createStorageService());
            QSignalSpy changed(&timeouts, &TimeoutPreferences::changed);
            QTRY_VERIFY_WITH_TIMEOUT(timeouts.isLoaded(), 10000);
            changed.clear();
            runTask(timeouts.setIdleLockSeconds(60));
            runTask(timeouts.setClipboardClearSeconds(10));
            runTask(timeouts.setIdleLockSeconds(61));
            // Three calls but two notifications: 60 and 10 are accepted, while 61 is not offered
            // and leaves the 60 in place.
            QCOMPARE(changed.count(), 2);
            QCOMPARE(timeouts.idleLockSeconds(), 60);
        }
        QCOMPARE(stored(TimeoutPreferences::idleLockKey), QStringLiteral("60"));
        TimeoutPreferences next(createStorageService());
        QTRY_VERIFY_WITH_TIMEOUT(next.isLoaded(), 10000);
        QCOMPARE(next.idleLockSeconds(), 60);
        QCOMPARE(next.clipboardClearSeconds(), 10);
        QCOMPARE(next.idleLockOptions().size(), 6);
        QCOMPARE(next.clipboardClearOptions().constFirst().toMap().value(QStringLiteral("label")),
            QStringLiteral("10 secondi"));
    }

    void trayFlagNotifiesOnlyOnChange()
    {
        TrayWindowNotifier tray(nullptr);
        QSignalSpy changed(&tray, &TrayWindowNotifier::inTrayChanged);
        // The flag starts out false, so setting it to false again is no change and sends nothing.
        tray.setInTray(false);
        QCOMPARE(changed.count(), 0);
        tray.setInTray(true);
        // Repeats the value just set. The count stays at 1 because the setter compares before it
        // notifies.
        tray.setInTray(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(tray.inTray());
    }
};

// No window is needed, but an application object is: the waits above depend on its event loop.
QTEST_GUILESS_MAIN(TestPreferenceNotifiers)
#include "tst_preference_notifiers.moc"
