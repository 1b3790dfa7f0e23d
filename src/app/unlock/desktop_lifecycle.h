#pragma once

#include "app/unlock/vault_lock.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

// The desktop's lifecycle for the lock rules, from Qt's application state and the main
// window's visibility:
//   application Suspended                               -> Paused
//   application Hidden, or the window Minimized/Hidden  -> Hidden (the background)
//   the window shown, application Active                -> Resumed
//   the window shown, application Inactive              -> Inactive (focus elsewhere)
// Whether a hidden window is in the tray is the lock's business (TrayWindowNotifier).
AppLifecycle desktopLifecycleOf(Qt::ApplicationState application, QWindow::Visibility window);

// Follows the application and one window and tells the lock of every change: Hidden or
// Paused when the window leaves the user's sight, Resumed once when it is back (shown
// again, focused or not), Inactive when it loses the focus but stays shown. Focus coming
// back to a window that stayed shown says nothing: it is not a return from the background,
// and the click that usually brings it is input of its own. Detached when the process quits.
class DesktopLifecycle : public QObject
{
    Q_OBJECT

public:
    explicit DesktopLifecycle(QWindow &window, QObject *parent = nullptr);

signals:
    void lifecycleChanged(AppLifecycle state);

private:
    void update();

    QPointer<QWindow> m_window;
    bool m_inForeground;
};
