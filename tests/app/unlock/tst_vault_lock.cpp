/*
 * Drives a VaultLock and its MasterPasswordNotifier through idle time, time in the background, a
 * restart, a session lock and quitting, with no real waiting for the limits. Two clocks are moved
 * by hand and stay independent: the ManualScheduler runs the idle timer, and m_now is the wall
 * clock that measures time away. A lock test calls unlock(), moves one clock or sends one event,
 * then calls settle() before it reads the outcome from the notifier and the secure store. The last
 * tests use no lock: they check how application and window states become AppLifecycle values.
 */
#include "../../support/manual_scheduler.h"
#include "../../support/wait_for.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/unlock/desktop_lifecycle.h"
#include "app/unlock/input_activity_filter.h"
#include "app/unlock/vault_lock.h"
#include "core/vault/iso_instant.h"
#include "platform/secure_storage_service.h"
#include "platform/session_lock_monitor.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

namespace {
// The user part must match the id that unlock() gives to MasterPasswordStorage, or the checks
// would look at a key nobody writes. Whether this key is present tells a soft lock from a full
// one.
const QString storedCopyKey = QStringLiteral("MASTER_PASSWORD_user-l");
// 2026-12-14T21:00:00Z, as the injected wall clock's start.
constexpr qint64 startMicros = 1'797'282'000'000'000;
} // namespace

class TestVaultLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<SecureStorageService> m_store = createStorageService();
    // This and the tray notifier are declared before the notifier and the lock they are passed to,
    // so they are destroyed after them.
    BreachCheckCache m_breaches {nullptr};
    TrayWindowNotifier m_tray {nullptr};
    // Shared with the lock, so that advance() in a test fires the lock's own timers.
    std::shared_ptr<ManualScheduler> m_timers;
    // Wall clock in microseconds, read by the lock through a lambda. Advancing m_timers does not
    // move it, which lets backgroundRule test the time away apart from the idle time.
    qint64 m_now = startMicros;
    // Counts the calls of the lock's last constructor argument, which the tests expect once for
    // each return to the foreground.
    int m_reconnects = 0;
    std::unique_ptr<MasterPasswordNotifier> m_notifier;
    // Built over *m_notifier, so it has to go first; cleanup() keeps to that order.
    std::unique_ptr<VaultLock> m_lock;

    // Reads through a service of its own, not the one given to the notifier or the lock, so it
    // shows what really reached the store. An empty optional means the key is absent.
    std::optional<QString> stored(const QString &key) { return runTask(m_store->read(key)); }

    // An unlocked vault with the given preferences, its lock started.
    void unlock(bool biometric = false, bool lockWhileInTray = true)
    {
        m_notifier = std::make_unique<MasterPasswordNotifier>(m_breaches,
            std::make_unique<MasterPasswordStorage>(createStorageService(), [] { return QStringLiteral("user-l"); }),
            [] { return []() -> QCoro::Task<bool> { co_return false; }(); });
        // Loading is asynchronous; the preferences below are set only once it has finished.
        QTRY_VERIFY_WITH_TIMEOUT(m_notifier->isLoaded(), 10000);
        // Each task is run to its end before the next one, so the password is set with both
        // preferences already in place.
        runTask(m_notifier->setBiometricEnabled(biometric));
        runTask(m_notifier->setLockWhileInTrayEnabled(lockWhileInTray));
        runTask(m_notifier->setMasterPassword(QStringLiteral("Mp-lock-1")));
        m_lock = std::make_unique<VaultLock>(
            *m_notifier, m_tray, createStorageService(), m_timers, [this] { return m_now; },
            [this] { ++m_reconnects; });
        // Comes last, so that the check for a time left by an earlier process meets a vault that
        // is already unlocked.
        m_lock->start();
    }

    // Waits for the store operations a lock or lifecycle change started.
    void settle() { runTask(m_store->read(QStringLiteral("SETTLE"))); }

private slots:
    void init()
    {
        // The store outlives a single test. A leftover background time would be taken for an
        // earlier process and could lock the next test's vault.
        for (const QString &key : {storedCopyKey, VaultLock::backgroundedAtKey})
            runTask(m_store->deleteKey(key));
        // A new scheduler starts with no timers from the previous test's lock.
        m_timers = std::make_shared<ManualScheduler>();
        m_now = startMicros;
        m_reconnects = 0;
        // The tray notifier is one object for all tests, so its state has to be put back by hand.
        m_tray.setInTray(false);
    }

    void cleanup()
    {
        m_lock.reset();
        // A lock's delete of the stored copy finishes before its notifier goes.
        settle();
        m_notifier.reset();
    }

    void idleRule_data()
    {
        QTest::addColumn<bool>("biometric");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<bool>("lockWhileInTray");
        QTest::addColumn<int>("idleSeconds");
        QTest::addColumn<bool>("locks");

        // 299 and 300 bracket the limit: the vault locks at exactly 300 s, not after it.
        QTest::newRow("299 s without input") << false << false << true << 299 << false;
        QTest::newRow("300 s without input") << false << false << true << 300 << true;
        QTest::newRow("300 s, biometric unlock on") << true << false << true << 300 << true;
        QTest::newRow("in the tray, lock in tray on") << false << true << true << 300 << true;
        // Only the two together, in the tray and the preference off, hold back the idle lock; the
        // next row shows that the preference alone does not.
        QTest::newRow("in the tray, lock in tray off") << false << true << false << 300 << false;
        QTest::newRow("popup showing, lock in tray off") << false << false << false << 300 << true;
    }

    void idleRule()
    {
        QFETCH(bool, biometric);
        QFETCH(bool, inTray);
        QFETCH(bool, lockWhileInTray);
        QFETCH(int, idleSeconds);
        QFETCH(bool, locks);

        unlock(biometric, lockWhileInTray);
        // Set after the lock has started, so the lock has to follow the change rather than read
        // the state once.
        m_tray.setInTray(inTray);
        m_timers->advance(std::chrono::seconds(idleSeconds));
        settle();
        QCOMPARE(m_notifier->unlocked(), !locks);
        // A soft lock keeps the stored copy for the biometric prompt; a full lock deletes it.
        QCOMPARE(stored(storedCopyKey).has_value(), !locks || biometric);
    }

    // The limit chosen in the settings replaces the 300 s; a new limit counts from the change.
    void chosenIdleLimit_data()
    {
        QTest::addColumn<int>("limitSeconds");
        QTest::addColumn<int>("beforeChange");
        QTest::addColumn<int>("idleSeconds");
        QTest::addColumn<bool>("locks");
        QTest::newRow("1 min, 59 s without input") << 60 << 0 << 59 << false;
        QTest::newRow("1 min, 60 s without input") << 60 << 0 << 60 << true;
        QTest::newRow("60 min, 300 s without input") << 3600 << 0 << 300 << false;
        // 250 + 59 = 309 s since the unlock is past the old 300 s, yet the vault stays open: the
        // old deadline has to be dropped when the limit changes.
        QTest::newRow("1 min chosen 250 s in, 59 s later") << 60 << 250 << 59 << false;
        QTest::newRow("1 min chosen 250 s in, 60 s later") << 60 << 250 << 60 << true;
    }

    void chosenIdleLimit()
    {
        QFETCH(int, limitSeconds);
        QFETCH(int, beforeChange);
        QFETCH(int, idleSeconds);
        QFETCH(bool, locks);

        unlock();
        m_timers->advance(std::chrono::seconds(beforeChange));
        // Called on a running lock, so the new limit has to take effect without another start().
        m_lock->setIdleTimeout(std::chrono::seconds(limitSeconds));
        m_timers->advance(std::chrono::seconds(idleSeconds));
        settle();
        QCOMPARE(m_notifier->unlocked(), !locks);
    }

    // "Blocca ora" locks as the rules do: soft with biometric unlock on, fully otherwise;
    // on a locked vault it does nothing.
    void lockNow_data()
    {
        QTest::addColumn<bool>("biometric");
        QTest::newRow("biometric unlock off") << false;
        QTest::newRow("biometric unlock on") << true;
    }

    void lockNow()
    {
        QFETCH(bool, biometric);

        unlock(biometric);
        // Created after unlock(), so it counts only the locks made below.
        QSignalSpy locked(m_notifier.get(), &MasterPasswordNotifier::locked);
        m_notifier->lockNow();
        settle();
        QVERIFY(!m_notifier->unlocked());
        QCOMPARE(stored(storedCopyKey).has_value(), biometric);
        // The vault is already locked here. The count of 1 below shows that this call emits no
        // second signal.
        m_notifier->lockNow();
        settle();
        QCOMPARE(locked.size(), 1);
    }

    void inputRestartsTheIdleTimer_data()
    {
        QTest::addColumn<QEvent::Type>("type");
        QTest::addColumn<bool>("counts");
        QTest::newRow("pointer press") << QEvent::MouseButtonPress << true;
        QTest::newRow("wheel") << QEvent::Wheel << true;
        QTest::newRow("key") << QEvent::KeyPress << true;
        // Movement and release do not restart the timer, so the vault is expected to lock in these
        // rows although events arrive.
        QTest::newRow("mouse movement") << QEvent::MouseMove << false;
        QTest::newRow("pointer release") << QEvent::MouseButtonRelease << false;
    }

    void inputRestartsTheIdleTimer()
    {
        QFETCH(QEvent::Type, type);
        QFETCH(bool, counts);

        unlock();
        QWindow window;
        window.show();
        InputActivityFilter input;
        // The filter is not told about the window; it has to notice an event sent to any window of
        // the application.
        connect(&input, &InputActivityFilter::activity, m_lock.get(), &VaultLock::userInput);

        // One second short of the limit, so the event arrives while the vault is still unlocked.
        m_timers->advance(299s);
        const QPointF at(10, 10);
        std::unique_ptr<QEvent> event;
        // Receivers cast an event by its type, so each type needs its matching class: wheel, key
        // or mouse.
        if (type == QEvent::Wheel)
            event = std::make_unique<QWheelEvent>(
                at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        else if (type == QEvent::KeyPress)
            event = std::make_unique<QKeyEvent>(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        else
            event = std::make_unique<QMouseEvent>(type, at, at, Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // Delivered before the call returns, so a restart of the timer is done before time moves
        // on.
        QCoreApplication::sendEvent(&window, event.get());
        // 299 + 299 = 598 s since the unlock. If the event counted, only 299 s have passed since
        // it and the vault is open; if not, the 300 s ran out on the way.
        m_timers->advance(299s);
        settle();
        QCOMPARE(m_notifier->unlocked(), counts);
    }

    void backgroundRule_data()
    {
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<qint64>("awayMicros");
        QTest::addColumn<bool>("locks");
        // One microsecond below the limit stays unlocked and exactly 60 s locks, so the time must
        // not be rounded to seconds.
        QTest::newRow("59.999999 s away") << false << qint64(59'999'999) << false;
        QTest::newRow("60 s away") << false << qint64(60'000'000) << true;
        QTest::newRow("10 min hidden to the tray") << true << qint64(600'000'000) << false;
    }

    void backgroundRule()
    {
        QFETCH(bool, inTray);
        QFETCH(qint64, awayMicros);
        QFETCH(bool, locks);

        unlock();
        // Uses up part of the idle time first. The 299 s after the return can then pass only if
        // the timer starts from the full 300 s, not from the 200 s that were left.
        m_timers->advance(100s);
        m_tray.setInTray(inTray);
        m_lock->lifecycleChanged(AppLifecycle::Hidden);
        m_lock->lifecycleChanged(AppLifecycle::Paused); // keeps the first time
        settle();
        // The time is kept across a restart, as local time; never while in the tray.
        const std::optional<QString> persisted = stored(VaultLock::backgroundedAtKey);
        QCOMPARE(persisted.has_value(), !inTray);
        if (persisted)
            QCOMPARE(parseIsoInstant(*persisted), std::optional<qint64>(startMicros));

        // Only the wall clock moves here; the time away is judged from it on Resumed.
        m_now += awayMicros;
        if (!inTray) {
            // No idle lock while away: the timer is not running.
            m_timers->advance(600s);
            QVERIFY(m_notifier->unlocked());
        }
        m_lock->lifecycleChanged(AppLifecycle::Resumed);
        settle();
        QCOMPARE(m_notifier->unlocked(), !locks);
        // The return deletes the key whether or not it locks, so the next start does not find an
        // old time.
        QCOMPARE(stored(VaultLock::backgroundedAtKey), std::nullopt);
        // Hiding to the tray does not count as leaving, so there is nothing to reconnect on
        // return.
        QCOMPARE(m_reconnects, inTray ? 0 : 1);
        if (!locks && !inTray) {
            // The idle timer starts again from 300 s on return.
            m_timers->advance(299s);
            QVERIFY(m_notifier->unlocked());
            m_timers->advance(1s);
            QVERIFY(!m_notifier->unlocked());
        }
    }

    void leavingTheTrayRestoresTheForeground()
    {
        unlock();
        m_tray.setInTray(true);
        m_timers->advance(250s);
        m_tray.setInTray(false);
        QCOMPARE(m_reconnects, 1);
        // 250 + 250 = 500 s in all, beyond the 300 s limit. The vault is still open only because
        // leaving the tray restarted the timer.
        m_timers->advance(250s);
        QVERIFY(m_notifier->unlocked());
    }

    void earlierProcessInTheBackground_data()
    {
        QTest::addColumn<QString>("persisted");
        QTest::addColumn<bool>("locks");
        // The ages are measured from startMicros, where m_now stays during this test, so 61 s and
        // 59 s lie on either side of the 60 s limit.
        QTest::newRow("61 s ago") << formatLocalIsoInstant(startMicros - 61'000'000) << true;
        QTest::newRow("59 s ago") << formatLocalIsoInstant(startMicros - 59'000'000) << false;
        // Text that does not parse must not lock the vault, but its key is still expected to be
        // deleted.
        QTest::newRow("not a time") << QStringLiteral("ieri sera") << false;
    }

    void earlierProcessInTheBackground()
    {
        QFETCH(QString, persisted);
        QFETCH(bool, locks);
        // Written before unlock(), because the lock looks for it when it starts.
        runTask(m_store->write(VaultLock::backgroundedAtKey, persisted));
        unlock();
        // The check reads, then deletes, then decides: it is done once the key is gone.
        QTRY_COMPARE_WITH_TIMEOUT(stored(VaultLock::backgroundedAtKey), std::nullopt, 10000);
        settle();
        QCOMPARE(m_notifier->unlocked(), !locks);
    }

    void systemLockAndQuitLockAtOnce_data()
    {
        QTest::addColumn<bool>("sessionLock");
        QTest::newRow("session locked, in the tray with lock in tray off") << true;
        QTest::newRow("process ending") << false;
    }

    void systemLockAndQuitLockAtOnce()
    {
        QFETCH(bool, sessionLock);
        // Biometric unlock is off, so a full lock is expected and the stored copy has to go. Lock
        // in tray is off too, which would hold back the idle rule but must not hold back this one.
        unlock(false, false);
        if (sessionLock) {
            m_tray.setInTray(true);
            SessionLockMonitor monitor;
            connect(&monitor, &SessionLockMonitor::sessionLocking, m_lock.get(), &VaultLock::sessionLocking);
            // Emitted by hand, so no real session has to be locked. The connection is direct, so
            // the lock has reacted before the monitor leaves scope.
            emit monitor.sessionLocking();
        } else {
            m_lock->lifecycleChanged(AppLifecycle::Detached);
        }
        settle();
        QVERIFY(!m_notifier->unlocked());
        QCOMPARE(stored(storedCopyKey), std::nullopt);
    }

    void desktopStates_data()
    {
        QTest::addColumn<Qt::ApplicationState>("application");
        QTest::addColumn<QWindow::Visibility>("window");
        QTest::addColumn<AppLifecycle>("lifecycle");
        QTest::newRow("focused") << Qt::ApplicationActive << QWindow::Windowed << AppLifecycle::Resumed;
        QTest::newRow("maximised, focused") << Qt::ApplicationActive << QWindow::Maximized << AppLifecycle::Resumed;
        QTest::newRow("shown, focus elsewhere")
            << Qt::ApplicationInactive << QWindow::FullScreen << AppLifecycle::Inactive;
        // An inactive application is Hidden only if its window cannot be seen; with a visible
        // window, as in the row above, it is merely Inactive.
        QTest::newRow("minimised") << Qt::ApplicationInactive << QWindow::Minimized << AppLifecycle::Hidden;
        QTest::newRow("window hidden") << Qt::ApplicationInactive << QWindow::Hidden << AppLifecycle::Hidden;
        // Here the application's state decides although the window still counts as windowed.
        QTest::newRow("application hidden") << Qt::ApplicationHidden << QWindow::Windowed << AppLifecycle::Hidden;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << QWindow::Windowed << AppLifecycle::Paused;
    }

    void desktopStates()
    {
        QFETCH(Qt::ApplicationState, application);
        QFETCH(QWindow::Visibility, window);
        QFETCH(AppLifecycle, lifecycle);
        QCOMPARE(desktopLifecycleOf(application, window), lifecycle);
    }

    // A real window minimised and shown again: away once, back once.
    void windowLeavesAndComesBack()
    {
        QWindow window;
        window.show();
        DesktopLifecycle lifecycle(window);
        QSignalSpy changes(&lifecycle, &DesktopLifecycle::lifecycleChanged);
        window.showMinimized();
        // The repeated call must add no second Hidden to the list below.
        window.showMinimized();
        window.showNormal();
        window.hide();
        window.show();
        QList<AppLifecycle> seen;
        for (const QList<QVariant> &change : changes)
            seen << change.first().value<AppLifecycle>();
        QCOMPARE(seen,
            (QList<AppLifecycle> {
                AppLifecycle::Hidden, AppLifecycle::Resumed, AppLifecycle::Hidden, AppLifecycle::Resumed}));
    }

    // The full window hidden in the tray while the popup shows is not the background; only
    // both gone is.
    void eitherWindowKeepsTheForeground()
    {
        QWindow full;
        QWindow popup;
        full.show();
        DesktopLifecycle lifecycle({&full, &popup});
        QSignalSpy changes(&lifecycle, &DesktopLifecycle::lifecycleChanged);
        popup.show();
        full.hide();
        full.show();
        full.hide();
        popup.hide();
        popup.show();
        QList<AppLifecycle> seen;
        // Focus may move between the windows as they open and close. Inactive is left out because
        // only leaving and coming back matter here.
        for (const QList<QVariant> &change : changes)
            if (change.first().value<AppLifecycle>() != AppLifecycle::Inactive)
                seen << change.first().value<AppLifecycle>();
        QCOMPARE(seen, (QList<AppLifecycle> {AppLifecycle::Hidden, AppLifecycle::Resumed}));
    }
};

// Windows and input events need a GUI application, so the guiless main would not do.
QTEST_MAIN(TestVaultLock)
#include "tst_vault_lock.moc"
