/*
 * Reduces two independent Qt signals to one stream of lifecycle states for the lock. Both signals
 * lead to update(), which reads the application state and the visibility afresh and compares the
 * result with the remembered foreground flag. That flag is what tells a return from the background
 * apart from a mere change of focus.
 */
#include "app/unlock/desktop_lifecycle.h"

#include <QGuiApplication>

AppLifecycle desktopLifecycleOf(Qt::ApplicationState application, QWindow::Visibility window)
{
    // Tested first, so a suspended application counts as Paused even when its window is minimized.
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
    : QObject(parent)
    , m_window(&window)
    , m_inForeground(isForeground(desktopLifecycleOf(QGuiApplication::applicationState(), window.visibility())))
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &DesktopLifecycle::update);
    connect(&window, &QWindow::visibilityChanged, this, &DesktopLifecycle::update);
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { emit lifecycleChanged(AppLifecycle::Detached); });
}

void DesktopLifecycle::update()
{
    if (!m_window)
        return;
    const AppLifecycle state = desktopLifecycleOf(QGuiApplication::applicationState(), m_window->visibility());
    const bool inForeground = isForeground(state);
    // Minimizing emits Hidden; restoring without focus emits Resumed, and the focus that follows
    // emits nothing.
    const bool wasInForeground = std::exchange(m_inForeground, inForeground);
    if (!inForeground)
        emit lifecycleChanged(state);
    else if (!wasInForeground)
        emit lifecycleChanged(AppLifecycle::Resumed);
    else if (state == AppLifecycle::Inactive)
        emit lifecycleChanged(AppLifecycle::Inactive);
}
