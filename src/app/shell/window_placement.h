#pragma once

#include <QRect>
#include <QString>

class QSettings;
class QWindow;

// Where the main window was: its normal geometry, the screen it was on, and whether it
// was maximised. Restored at start only onto a screen that still exists and only where
// enough of the window stays visible; otherwise the window keeps its default place.
struct WindowPlacement
{
    QRect geometry;
    QString screenName;
    bool maximized = false;

    // `normalGeometry` is the window's last geometry while neither maximised nor full
    // screen: QWindow reports the maximised one while maximised.
    static WindowPlacement of(const QWindow &window, const QRect &normalGeometry);
    void save(QSettings &settings) const;
    static WindowPlacement load(QSettings &settings);
    // Applies the placement when it fits a connected screen; false when it was left alone.
    bool restoreOnto(QWindow &window) const;
};

// Restores the window's last placement now and saves it whenever the window hides and
// when the application quits.
void rememberPlacement(QWindow &window);
