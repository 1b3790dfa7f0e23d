#pragma once

#include "app/unlock/vault_lock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>

// The desktop's lifecycle for the lock rules, from Qt's application state and the
// visibility of the application's windows (the full window, the tray's popup):
//   application Suspended                               -> Paused
//   application Hidden, or the window Minimized/Hidden  -> Hidden (the background)
//   the window shown, application Active                -> Resumed
//   the window shown, application Inactive              -> Inactive (focus elsewhere)
// Whether a hidden window is in the tray is the lock's business (TrayWindowNotifier).
AppLifecycle desktopLifecycleOf(Qt::ApplicationState application, QWindow::Visibility window);

// Follows the application and its windows and tells the lock of every change: Hidden or
// Paused when the last shown window leaves the user's sight, Resumed once when one is back
// (shown again, focused or not), Inactive when the focus goes elsewhere while one stays
// shown. Focus coming back to a window that stayed shown says nothing: it is not a return
// from the background, and the click that usually brings it is input of its own. Detached
// when the process quits.
class DesktopLifecycle : public QObject
{
    Q_OBJECT

public:
    explicit DesktopLifecycle(QWindow &window, QObject *parent = nullptr);
    explicit DesktopLifecycle(const QList<QWindow *> &windows, QObject *parent = nullptr);

signals:
    void lifecycleChanged(AppLifecycle state);

private:
    void update();
    // The most visible of the windows: one shown, else one minimised, else hidden.
    QWindow::Visibility visibility() const;

    QList<QPointer<QWindow>> m_windows;
    bool m_inForeground;
};
