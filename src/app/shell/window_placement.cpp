/*
 * Saves where the window was and puts it back at the next start, provided its screen is still
 * connected and enough of it would be visible. rememberPlacement() ties the steps together: it
 * restores first, then follows moves and resizes, and saves when the window is hidden or the
 * application quits. The default settings object depends on the organization and application
 * names, so those must be set beforehand.
 */
#include "app/shell/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <memory>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kScreen = QStringLiteral("window/screen");
const QString kMaximized = QStringLiteral("window/maximized");

// A window is worth putting back where it was when a usable part of it (its title bar
// region at least) lies on the screen.
constexpr int kMinVisible = 80;

} // namespace

// While maximized, the window's own geometry is the maximized rectangle, so the caller passes the
// last normal one; an invalid rectangle falls back to the current geometry.
WindowPlacement WindowPlacement::of(const QWindow &window, const QRect &normalGeometry)
{
    WindowPlacement placement;
    placement.maximized = window.windowStates().testFlag(Qt::WindowMaximized);
    placement.geometry = normalGeometry.isValid() ? normalGeometry : window.geometry();
    if (const QScreen *screen = window.screen())
        placement.screenName = screen->name();
    return placement;
}

void WindowPlacement::save(QSettings &settings) const
{
    settings.setValue(kGeometry, geometry);
    settings.setValue(kScreen, screenName);
    settings.setValue(kMaximized, maximized);
}

WindowPlacement WindowPlacement::load(QSettings &settings)
{
    WindowPlacement placement;
    placement.geometry = settings.value(kGeometry).toRect();
    placement.screenName = settings.value(kScreen).toString();
    placement.maximized = settings.value(kMaximized).toBool();
    return placement;
}

bool WindowPlacement::restoreOnto(QWindow &window) const
{
    // Nothing stored yet reads back as a null rectangle, which is invalid, so a first run leaves
    // the window as it is.
    if (!geometry.isValid())
        return false;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() != screenName)
            continue;
        const QRect visible = screen->availableGeometry().intersected(geometry);
        // On a screen whose usable area is 1920 wide from x = 0, a window saved at x = 1850 would
        // show 70 pixels, fewer than 80, and is not restored.
        if (visible.width() < kMinVisible || visible.height() < kMinVisible)
            return false;
        window.setScreen(screen);
        // Never larger than the screen: it may have shrunk since.
        QRect fitted = geometry;
        // A saved 2560 x 1300 on a usable area of 1920 x 1040 becomes 1920 x 1040. The saved
        // top-left corner is kept, so part of the window may still lie outside.
        fitted.setSize(geometry.size().boundedTo(screen->availableGeometry().size()));
        window.setGeometry(fitted);
        // Comes after the normal geometry has been set, so that rectangle is requested before the
        // window is maximized.
        if (maximized)
            window.setWindowStates(Qt::WindowMaximized);
        return true;
    }
    // No connected screen has the saved name; the window has not been touched.
    return false;
}

void rememberPlacement(QWindow &window)
{
    {
        QSettings settings;
        WindowPlacement::load(settings).restoreOnto(window);
    }
    // Shared by the tracking and saving handlers, which outlive this function. It starts from the
    // geometry just after the restore, so a run without any move still has something to save.
    auto normal = std::make_shared<QRect>(window.geometry());
    auto track = [&window, normal] {
        // Sizes reported while maximized, minimized or hidden are ignored; otherwise they would
        // overwrite the rectangle to return to.
        if (window.windowStates() == Qt::WindowNoState && window.isVisible())
            *normal = window.geometry();
    };
    for (auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        QObject::connect(&window, changed, &window, track);
    auto save = [&window, normal] {
        QSettings settings;
        WindowPlacement::of(window, *normal).save(settings);
    };
    QObject::connect(&window, &QWindow::visibleChanged, &window, [save](bool visible) {
        if (!visible)
            save();
    });
    // Covers quitting while the window is still visible, when no hide has saved the placement.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, save);
}
