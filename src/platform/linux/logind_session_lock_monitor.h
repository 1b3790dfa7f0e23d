#pragma once

#include "platform/session_lock_monitor.h"

#include <QDBusConnection>

// Listens on D-Bus for the signals a Linux desktop sends when the user goes away:
// - logind (system bus): Manager.PrepareForSleep(true) before a suspend or hibernation,
//   and Session.Lock on this process's own session (loginctl lock-session, lid rules);
// - the desktop's screensaver (session bus): ActiveChanged(true) of
//   org.freedesktop.ScreenSaver (KDE, Xfce, ...) and org.gnome.ScreenSaver.
// logind's signals are taken only from the name org.freedesktop.login1, whose owner the
// system bus vouches for. A bus that is not there leaves its half silent.
class LogindSessionLockMonitor final : public SessionLockMonitor
{
    Q_OBJECT

public:
    LogindSessionLockMonitor(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent = nullptr);

signals:
    // logind named this process's session (found) and Session.Lock is now followed, or it
    // could not (no logind, no session).
    void sessionResolved(bool found);

private slots:
    // QtDBus delivers a signal only to a slot named with its argument types.
    void onPrepareForSleep(bool starting);
    void onScreenSaverActiveChanged(bool active);
    void onSessionLock();

private:
    void resolveOwnSession();

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
};
