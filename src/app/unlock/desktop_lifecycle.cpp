/*
 * Reduces Qt's application state and the visibility of several windows to one lifecycle value.
 * Window and application signals both lead to update(), which recomputes that value from scratch
 * and compares it with m_inForeground, the one result kept between calls. What is emitted depends
 * on that comparison, not on the new value alone.
 */
#include "app/unlock/desktop_lifecycle.h"

#include <QGuiApplication>

AppLifecycle desktopLifecycleOf(Qt::ApplicationState application, QWindow::Visibility window)
{
    if (application == Qt::ApplicationSuspended)
        return AppLifecycle::Paused;
    if (application == Qt::ApplicationHidden || window == QWindow::Minimized || window == QWindow::Hidden)
        return AppLifecycle::Hidden;
    return application == Qt::ApplicationActive ? AppLifecycle::Resumed : AppLifecycle::Inactive;
}

namespace {
bool isForeground(AppLifecycle state)
{
    return state == AppLifecycle::Resumed || state == AppLifecycle::Inactive;
}
} // namespace

DesktopLifecycle::DesktopLifecycle(QWindow &window, QObject *parent)
    : DesktopLifecycle(QList<QWindow *> {&window}, parent)
{ }

DesktopLifecycle::DesktopLifecycle(const QList<QWindow *> &windows, QObject *parent)
    : QObject(parent)
{
    for (QWindow *window : windows) {
        m_windows.append(window);
        connect(window, &QWindow::visibilityChanged, this, &DesktopLifecycle::update);
    }
    // Read at construction without a signal, so the first update() compares with the real start:
    // created minimised and then shown, it emits Resumed.
    m_inForeground = isForeground(desktopLifecycleOf(QGuiApplication::applicationState(), visibility()));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &DesktopLifecycle::update);
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { emit lifecycleChanged(AppLifecycle::Detached); });
}

QWindow::Visibility DesktopLifecycle::visibility() const
{
    QWindow::Visibility most = QWindow::Hidden;
    for (const QPointer<QWindow> &window : m_windows) {
        if (!window)
            continue;
        const QWindow::Visibility shown = window->visibility();
        // One shown window settles the answer; a minimised one is only remembered, since a later
        // window may still be shown.
        if (shown != QWindow::Hidden && shown != QWindow::Minimized)
            return shown;
        if (shown == QWindow::Minimized)
            most = QWindow::Minimized;
    }
    return most;
}

void DesktopLifecycle::update()
{
    const AppLifecycle state = desktopLifecycleOf(QGuiApplication::applicationState(), visibility());
    const bool inForeground = isForeground(state);
    // Stored before anything is emitted, so a slot that leads back into update() meets the new
    // flag.
    const bool wasInForeground = std::exchange(m_inForeground, inForeground);
    // Background states go out on every call, so Hidden can repeat.
    if (!inForeground)
        emit lifecycleChanged(state);
    else if (!wasInForeground)
        emit lifecycleChanged(AppLifecycle::Resumed);
    else if (state == AppLifecycle::Inactive)
        emit lifecycleChanged(AppLifecycle::Inactive);
}
