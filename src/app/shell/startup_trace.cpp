/*
 * Prints timing marks to stderr when tracing is on, either at once or when the watched window next
 * presents a frame. The window has to be registered first; until then a frame mark is dropped.
 */
#include "app/shell/startup_trace.h"

#include <QDateTime>
#include <QPointer>
#include <QQuickWindow>

#include <cstdio>

namespace {

// The environment is read once, at the first call; later changes have no effect.
bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("VELANDRA_STARTUP_TRACE");
    return on;
}

// The guarded pointer turns null when the window is destroyed, so later marks are skipped.
QPointer<QQuickWindow> &watchedWindow()
{
    static QPointer<QQuickWindow> window;
    return window;
}

} // namespace

void StartupTrace::mark(const char *name)
{
    if (!enabled())
        return;
    std::fprintf(
        stderr, "velandra-startup %s %lld\n", name, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

// The name is kept as a bare pointer until the frame arrives, so pass a string literal.
void StartupTrace::markAtNextFrame(const char *name)
{
    QQuickWindow *window = watchedWindow();
    if (!enabled() || !window)
        return;
    // frameSwapped comes from the render thread where there is one; the mark is printed there.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [name, connection] {
            // Disconnecting first makes the mark fire for one frame, not for each later one.
            QObject::disconnect(*connection);
            mark(name);
        },
        Qt::DirectConnection);
    // Asks for a repaint, since an idle window might present no further frame.
    window->update();
}

void StartupTrace::watchWindow(QQuickWindow &window)
{
    if (!enabled())
        return;
    watchedWindow() = &window;
    markAtNextFrame("first-frame");
}
