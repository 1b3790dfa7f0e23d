/*
 * Saves a window placement to an INI file and reads it back, then tries placements against the
 * primary screen to see which ones restoreOnto accepts and that a refused one leaves the window
 * alone.
 */
#include "app/shell/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void savedPlacementRoundTrips()
    {
        // The settings file lives in a directory removed at the end of the test, so the user's own
        // settings are not touched.
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
        const WindowPlacement saved {QRect(40, 50, 900, 700), QStringLiteral("DP-1"), true};
        saved.save(settings);
        const WindowPlacement loaded = WindowPlacement::load(settings);
        QCOMPARE(loaded.geometry, saved.geometry);
        QCOMPARE(loaded.screenName, saved.screenName);
        QCOMPARE(loaded.maximized, true);
    }

    // Only onto a screen that is still there, with enough of the window on it.
    void restoresOnlyWhereTheWindowStaysReachable_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("restored");
        QTest::newRow("same screen") << QString() << QPoint(10, 10) << true;
        QTest::newRow("screen gone") << QStringLiteral("no such screen") << QPoint(10, 10) << false;
        QTest::newRow("beyond the right edge") << QString() << QPoint(100000, 10) << false;
        // The "-" means that the placement stays default-constructed, unlike an empty name, which
        // stands for the primary screen.
        QTest::newRow("nothing saved") << QStringLiteral("-") << QPoint() << false;
    }
    void restoresOnlyWhereTheWindowStaysReachable()
    {
        QFETCH(QString, screen);
        QFETCH(QPoint, offset);
        QFETCH(bool, restored);
        QScreen *primary = QGuiApplication::primaryScreen();
        WindowPlacement placement;
        if (screen != QLatin1String("-")) {
            placement.screenName = screen.isEmpty() ? primary->name() : screen;
            // The offset counts from the usable area's corner, wherever the desktop puts it: with
            // a corner at (0, 30), an offset of (10, 10) gives a window at (10, 40).
            placement.geometry = QRect(primary->availableGeometry().topLeft() + offset, QSize(300, 200));
        }
        QWindow window;
        const QRect before = window.geometry();
        QCOMPARE(placement.restoreOnto(window), restored);
        // A refusal must not move or resize the window, even partly.
        QCOMPARE(window.geometry(), restored ? placement.geometry : before);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
