/*
 * Checks two pieces of the tray icon: the machine that turns presses into a single or a double
 * click, and the arithmetic that places the popup. The machine gets a scheduler turned by hand and
 * four callbacks, and record() notes each action it starts and keeps m_popupShowing in step, so a
 * later press sees the effect of an earlier one. The placement tests are pure calculations on
 * rectangles.
 */
#include "../../support/manual_scheduler.h"
#include "app/tray/compact_placement.h"
#include "app/tray/tray_click_machine.h"
#include "core/async/next_emission.h"

#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// Stands in for an action that takes its time (the window un-minimising): it completes
// when the test says so.
class Gate : public QObject
{
    Q_OBJECT

public:
    void open() { emit opened(); }

signals:
    void opened();
};

// Completes at once: fills the callbacks that a test does not expect to run.
QCoro::Task<void> nothing()
{
    co_return;
}

} // namespace

class TestTrayClicks : public QObject
{
    Q_OBJECT

    ManualScheduler m_timers;
    QStringList m_ran;
    bool m_popupShowing = false;
    Gate *m_slowAction = nullptr; // when set, every action waits for it

    // Takes the text by value, because a coroutine's frame must own what it uses after a wait. The
    // action is noted before the wait, so m_ran lists actions started, not finished.
    QCoro::Task<void> record(QString action)
    {
        m_ran << action;
        if (action == u"popup")
            m_popupShowing = true;
        if (action == u"dismiss")
            m_popupShowing = false;
        if (m_slowAction)
            co_await nextEmission(m_slowAction, &Gate::opened);
    }

    // Order of the callbacks: is the popup showing, show it, dismiss it, open the full window.
    // They capture this object, which outlives each machine made in a test.
    TrayClickMachine makeMachine()
    {
        return TrayClickMachine(m_timers,
            {
                [this] { return m_popupShowing; },
                [this] { return record(QStringLiteral("popup")); },
                [this] { return record(QStringLiteral("dismiss")); },
                [this] { return record(QStringLiteral("full")); },
            });
    }

private slots:
    // One object serves all the tests and data rows, so the state must be put back each time. The
    // clock runs on, which does no harm as the tests only move it by differences.
    void init()
    {
        m_ran.clear();
        m_popupShowing = false;
        m_slowAction = nullptr;
    }

    // Presses at the given times (ms from the first); what ran by one second after the last.
    void presses_data()
    {
        QTest::addColumn<QList<int>>("pressTimes");
        QTest::addColumn<bool>("popupShowing");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("one press shows the popup") << QList<int> {0} << false << QStringList {"popup"};
        QTest::newRow("one press while it shows dismisses it") << QList<int> {0} << true << QStringList {"dismiss"};
        QTest::newRow("a double click opens the full window, no popup")
            << QList<int> {0, 300} << false << QStringList {"full"};
        QTest::newRow("from the popup too") << QList<int> {0, 300} << true << QStringList {"full"};
        // The first click's wait ends at 400 ms, just before the second press, which finds the
        // popup showing and dismisses it.
        QTest::newRow("presses 400 ms apart are two single clicks")
            << QList<int> {0, 400} << false << QStringList {"popup", "dismiss"};
        // The presses at 0 and 100 make the double click. The one at 200 stands alone and shows
        // the popup at 600.
        QTest::newRow("a third press starts a new single click")
            << QList<int> {0, 100, 200} << false << QStringList {"full", "popup"};
    }

    void presses()
    {
        QFETCH(QList<int>, pressTimes);
        QFETCH(bool, popupShowing);
        QFETCH(QStringList, ran);
        m_popupShowing = popupShowing;
        TrayClickMachine machine = makeMachine();
        int now = 0;
        for (int at : pressTimes) {
            // Time moves before the press, so a wait that ends at that very moment counts as over.
            m_timers.advance(std::chrono::milliseconds(at - now));
            now = at;
            machine.press();
        }
        // Longer than the 400 ms wait, so a last single click has run too.
        m_timers.advance(1000ms);
        QCOMPARE(m_ran, ran);
    }

    void singleClickWaitsForTheDoubleClickWindow()
    {
        TrayClickMachine machine = makeMachine();
        machine.press();
        m_timers.advance(399ms);
        QVERIFY(m_ran.isEmpty());
        m_timers.advance(1ms);
        QCOMPARE(m_ran, QStringList {"popup"});
    }

    // Presses made while an action runs are lost, not queued: once it ends, only a new press
    // counts.
    void pressDuringARunningActionIsDropped()
    {
        Gate slow;
        m_slowAction = &slow;
        TrayClickMachine machine = makeMachine();
        machine.press();
        m_timers.advance(400ms);
        QVERIFY(machine.actionRunning());
        machine.press();
        machine.press();
        m_timers.advance(1000ms);
        QCOMPARE(m_ran, QStringList {"popup"});
        // The dropped presses must not have started a wait that would fire later.
        QCOMPARE(m_timers.pendingCount(), std::size_t(0));

        slow.open();
        // The waiting coroutine may resume through the event loop, so the end is polled for.
        QTRY_VERIFY(!machine.actionRunning());
        // Cleared so that the next action does not wait for a gate nobody opens again.
        m_slowAction = nullptr;
        machine.press();
        m_timers.advance(400ms);
        QCOMPARE(m_ran, (QStringList {"popup", "dismiss"}));
    }

    void failingActionFreesTheIcon()
    {
        TrayClickMachine machine(m_timers,
            {
                [] { return false; },
                []() -> QCoro::Task<void> {
                    // The co_return after it is never reached but makes the lambda a coroutine, so
                    // the exception travels in the task and is not thrown by the call itself.
                    throw std::runtime_error("window manager gone");
                    co_return;
                },
                nothing,
                nothing,
            });
        machine.press();
        m_timers.advance(400ms);
        // An action that throws must still clear the running flag, or each later press would be
        // dropped.
        QVERIFY(!machine.actionRunning());
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("topLeft");
        // The expected points imply a popup of 360 by 480: 1800 + 12 - 180 = 1632 across, and 1040
        // - 8 - 480 = 552 down.
        QTest::newRow("centred over the icon, 8 above it")
            << QRect(1800, 1040, 24, 24) << QRect(0, 0, 1920, 1040) << QPoint(1632, 552);
        // The middle falls on a half pixel, 1812.5, and is rounded down, so the result equals that
        // of the even width.
        QTest::newRow("odd icon width") << QRect(1800, 1040, 25, 24) << QRect(0, 0, 1920, 1040) << QPoint(1632, 552);
        QTest::newRow("no tray: centred in the work area") << QRect() << QRect(0, 0, 1920, 1040) << QPoint(780, 280);
        QTest::newRow("zero-wide icon") << QRect(1800, 1040, 0, 24) << QRect(0, 0, 1920, 1040) << QPoint(780, 280);
        // What Qt reports before the tray host has placed a new icon.
        QTest::newRow("icon not placed yet, at the origin")
            << QRect(0, 0, 22, 22) << QRect(0, 0, 1920, 1040) << QPoint(780, 280);
        // The work area's own origin counts: 1920 + (1280 - 360) / 2 = 2380 and 40 + (984 - 480) /
        // 2 = 292.
        QTest::newRow("second screen, taskbar on top") << QRect() << QRect(1920, 40, 1280, 984) << QPoint(2380, 292);
    }

    void placement()
    {
        QFETCH(QRect, icon);
        QFETCH(QRect, workArea);
        QFETCH(QPoint, topLeft);
        QCOMPARE(CompactPlacement::computeCompactPosition(icon, workArea), topLeft);
    }

    void keptOnScreen_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("kept");
        const QRect bottomRightIcon(1897, 1057, 22, 22);
        QTest::newRow("inside stays") << QRect(1500, 1040, 24, 24) << QPoint(1332, 552);
        // Centring gives 1728, which would run past the edge, so it becomes 1920 - 360 = 1560.
        QTest::newRow("icon in the corner: moved in from the right edge") << bottomRightIcon << QPoint(1560, 569);
        // Above the icon the top would be 1 - 8 - 480 = -487, so the popup goes 8 below its bottom
        // edge: 1 + 22 + 8 = 31.
        QTest::newRow("tray along the top: below the icon") << QRect(1897, 1, 22, 22) << QPoint(1560, 31);
        // Centring gives 10 + 11 - 180 = -159, which is raised to 0.
        QTest::newRow("icon at the left edge") << QRect(10, 1057, 22, 22) << QPoint(0, 569);
    }

    void keptOnScreen()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, kept);
        const QRect screen(0, 0, 1920, 1080);
        const QPoint placed = CompactPlacement::computeCompactPosition(icon, screen);
        // The icon is passed again because a popup that does not fit above it is placed from its
        // lower edge.
        QCOMPARE(CompactPlacement::keepOnScreen(placed, icon, screen), kept);
    }
};

QTEST_GUILESS_MAIN(TestTrayClicks)
#include "tst_tray_clicks.moc"
