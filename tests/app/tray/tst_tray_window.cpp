/*
 * Drives TraySupport over two real windows and checks how hiding, the popup, closing and locking
 * play together. For each test, init() builds a new set of notifiers, windows and tray object, and
 * cleanup() takes most of it down. A test acts through TraySupport, through window events or
 * through the tray notifier, then reads the outcome from the windows and both notifiers. Coroutine
 * calls go through runTask before their result is checked, while steps that answer later are
 * awaited with QTRY_VERIFY.
 */
#include "../../support/manual_scheduler.h"
#include "../../support/wait_for.h"
#include "app/state/breach_check_cache.h"
#include "app/state/master_password_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/tray/compact_placement.h"
#include "app/tray/tray_support.h"
#include "platform/secure_storage_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

// The two windows' modes on real windows (offscreen): the popup's kind and place, the full
// window left alone by it, what closing does with and without a tray, the icon following
// the lock.
class TestTrayWindow : public QObject
{
    Q_OBJECT

    BreachCheckCache m_breaches {nullptr};
    std::unique_ptr<MasterPasswordNotifier> m_notifier;
    std::unique_ptr<TrayWindowNotifier> m_trayWindow;
    std::unique_ptr<QWindow> m_window;
    std::unique_ptr<QWindow> m_popup;
    std::unique_ptr<TraySupport> m_tray;
    // Read through a lambda whenever TraySupport asks, so a test can take the tray away after
    // init() has run.
    bool m_trayAvailable = true;
    // The quit callback counts here instead of ending the application, so a test can go on and
    // check that a quit was asked for once or not at all.
    int m_quits = 0;

    static constexpr QRect fullBounds {100, 80, 1000, 700};

private slots:
    void init()
    {
        // The inner lambda captures nothing, so its coroutine does not depend on the temporary
        // lambda object, which is gone once the call returns.
        m_notifier = std::make_unique<MasterPasswordNotifier>(m_breaches,
            std::make_unique<MasterPasswordStorage>(createStorageService(), [] { return QStringLiteral("user-t"); }),
            [] { return []() -> QCoro::Task<bool> { co_return false; }(); });
        // Loading finishes on the event loop. A timeout here fails init(), and Qt Test then skips
        // the test function instead of running it with m_tray unset.
        QTRY_VERIFY_WITH_TIMEOUT(m_notifier->isLoaded(), 10000);
        m_trayWindow = std::make_unique<TrayWindowNotifier>(nullptr);
        m_window = std::make_unique<QWindow>();
        m_popup = std::make_unique<QWindow>();
        m_window->setMinimumSize({360, 560});
        m_window->setGeometry(fullBounds);
        m_window->show();
        // One test object serves all test functions, so what an earlier test left in the flag and
        // the counter has to be put back.
        m_trayAvailable = true;
        m_quits = 0;
        m_tray = std::make_unique<TraySupport>(TraySupport::Parts {*m_window, *m_popup, *m_trayWindow, *m_notifier,
            std::make_shared<ManualScheduler>(), [this] { ++m_quits; }, [this] { return m_trayAvailable; }});
        m_tray->init();
    }

    void cleanup()
    {
        // The tray object goes first because it holds references to the windows and notifiers.
        // m_trayWindow stays until the next init() replaces it, when no tray object refers to it
        // any more.
        m_tray.reset();
        m_popup.reset();
        m_window.reset();
        m_notifier.reset();
    }

    void closingHidesToTheTray()
    {
        // close() returns false when the close event is refused. Qt then leaves the window
        // visible, so the hiding checked next is the tray code's own work.
        QVERIFY(!m_window->close());
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_trayWindow->inTray());
        QCOMPARE(m_quits, 0);
    }

    void closingWithoutATrayLocksAndQuits()
    {
        m_trayAvailable = false;
        // Unlocks first, so that the locked state checked at the end can come only from the close.
        runTask(m_notifier->setMasterPassword(QStringLiteral("Mp-tray-1")));
        m_window->close();
        QCOMPARE(m_quits, 1);
        QVERIFY(!m_notifier->unlocked());
    }

    // Opened over the full window, the popup leaves it as it was: shown, in its place, of
    // its kind; from the tray it shows alone and goes back there.
    void popupLeavesTheFullWindowAlone()
    {
        const Qt::WindowFlags popupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        const Qt::WindowFlags fullFlags = m_window->flags();
        runTask(m_tray->showCompactPopup());
        QVERIFY(m_tray->compactShowing());
        QVERIFY(m_trayWindow->compactShowing());
        QVERIFY(m_popup->isVisible());
        QCOMPARE(m_popup->size(), CompactPlacement::popupSize);
        // Compares against the whole mask because Qt::Tool is several bits: a Qt::Popup window
        // (0x9) shares bits with Qt::Tool (0xb) and would pass a plain non-zero test. Further
        // flags on the popup are allowed.
        QCOMPARE(m_popup->flags() & popupFlags, popupFlags);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->geometry(), fullBounds);
        QCOMPARE(m_window->flags(), fullFlags);
        QVERIFY(!m_trayWindow->inTray());

        m_tray->dismissCompactPopup();
        QVERIFY(!m_trayWindow->compactShowing());
        QVERIFY(!m_popup->isVisible());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->geometry(), fullBounds);
        QVERIFY(!m_trayWindow->inTray());

        // From the tray: the popup alone, and back to the tray.
        runTask(m_tray->hideToTray());
        QVERIFY(m_trayWindow->inTray());
        // Created after hideToTray(), so that change is not counted. The two expected signals are
        // true to false when the popup opens and false to true when it is dismissed.
        QSignalSpy trayChanges(m_trayWindow.get(), &TrayWindowNotifier::inTrayChanged);
        runTask(m_tray->showCompactPopup());
        // Being in the tray means that neither window shows: the popup alone ends it, even with
        // the full window still hidden.
        QVERIFY(!m_trayWindow->inTray());
        QVERIFY(!m_window->isVisible());
        m_tray->dismissCompactPopup();
        QVERIFY(m_trayWindow->inTray());
        QCOMPARE(trayChanges.size(), 2);

        // The popup, then the double click: the full window as it was.
        runTask(m_tray->showCompactPopup());
        // No dismissal comes before this call, so showFullWindow() itself has to take the popup
        // down.
        runTask(m_tray->showFullWindow());
        QVERIFY(!m_tray->compactShowing());
        QVERIFY(!m_popup->isVisible());
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_trayWindow->inTray());
        QCOMPARE(m_window->geometry(), fullBounds);
    }

    // Where there is no tray the shortcut still opens and closes the popup, and the full
    // window stays.
    void withoutATrayTheShortcutOpensThePopup()
    {
        m_trayAvailable = false;
        m_tray->toggleCompactPopup();
        // Opening from the toggle completes later, so it is awaited; closing by the second toggle
        // is expected to be done when the call returns.
        QTRY_VERIFY(m_tray->compactShowing());
        QVERIFY(m_popup->isVisible());
        QVERIFY(m_window->isVisible());
        m_tray->toggleCompactPopup();
        QVERIFY(!m_popup->isVisible());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->geometry(), fullBounds);
        QCOMPARE(m_quits, 0);
    }

    void escapeCloseAndFocusLossDismissThePopup()
    {
        runTask(m_tray->showCompactPopup());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() delivers before it returns and does not take ownership, so the event can
        // live on the stack and the result is checked at once.
        QCoreApplication::sendEvent(m_popup.get(), &escape);
        QVERIFY(!m_tray->compactShowing());

        // A close of the popup (the window manager's) only dismisses it.
        runTask(m_tray->showCompactPopup());
        QVERIFY(!m_popup->close());
        QVERIFY(!m_tray->compactShowing());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_quits, 0);

        // The full window, clicked, takes the focus from the popup.
        runTask(m_tray->showCompactPopup());
        // The popup must hold the focus before it can lose it; without this wait the activation
        // below might cause no focus loss at all.
        QTRY_VERIFY(m_popup->isActive());
        m_window->requestActivate();
        QTRY_VERIFY(!m_tray->compactShowing());
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_trayWindow->inTray());

        // Another application's window, with the full window in the tray.
        runTask(m_tray->hideToTray());
        runTask(m_tray->showCompactPopup());
        QTRY_VERIFY(m_popup->isActive());
        QWindow other;
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!m_tray->compactShowing());
        QVERIFY(m_trayWindow->inTray());
    }

    void popupRequestsFromItsPage()
    {
        runTask(m_tray->hideToTray());
        runTask(m_tray->showCompactPopup());
        // Here the requests enter through the notifier, and TraySupport has to act on them before
        // the call returns.
        m_trayWindow->dismissCompactPopup();
        QVERIFY(!m_tray->compactShowing());
        QVERIFY(m_trayWindow->inTray());
        runTask(m_tray->showCompactPopup());
        m_trayWindow->openFullWindow();
        QVERIFY(!m_tray->compactShowing());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->geometry(), fullBounds);
    }

    void iconFollowsTheLock()
    {
        QCOMPARE(m_tray->iconFile(), QStringLiteral(":/tray/tray_locked.svg"));
        QVERIFY(!m_tray->icon().icon().isNull());
        runTask(m_notifier->setMasterPassword(QStringLiteral("Mp-tray-1")));
        QCOMPARE(m_tray->iconFile(), QStringLiteral(":/tray/tray_unlocked.svg"));
        QVERIFY(!m_tray->icon().icon().isNull());
        QCOMPARE(m_tray->icon().toolTip(), QStringLiteral("Velandra: vault sbloccato"));
        m_notifier->softLock();
        QCOMPARE(m_tray->iconFile(), QStringLiteral(":/tray/tray_locked.svg"));
        QCOMPARE(m_tray->icon().toolTip(), QStringLiteral("Velandra: vault bloccato"));
    }

    // "Blocca ora" is offered while the vault is open, and locks it.
    void menuItems()
    {
        QStringList items;
        for (QAction *action : m_tray->menu().actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items, (QStringList {"Apri Velandra", "Blocca ora", "-", "Esci"}));
        // The separator counts as an action, so index 1 is "Blocca ora" and the last one is
        // "Esci". The pointer is kept through the lock changes below, which relies on the menu
        // updating this action rather than rebuilding it.
        QAction *lock = m_tray->menu().actions().at(1);
        m_notifier->softLock();
        QVERIFY(!lock->isEnabled());
        runTask(m_notifier->setMasterPassword(QStringLiteral("Mp-tray-1")));
        QVERIFY(lock->isEnabled());
        lock->trigger();
        // Locking from the menu finishes later, so the lock and the greyed-out item are awaited
        // together.
        QTRY_VERIFY(!m_notifier->unlocked() && !lock->isEnabled());
        m_tray->menu().actions().constLast()->trigger();
        QCOMPARE(m_quits, 1);
    }
};

// QMenu is a widget and needs a QApplication, which the guiless variant of this macro would not
// create.
QTEST_MAIN(TestTrayWindow)
#include "tst_tray_window.moc"
