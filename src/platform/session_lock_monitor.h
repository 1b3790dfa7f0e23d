#pragma once

#include <QObject>

#include <memory>

// Tells when the operating system locks the user's session or is about to suspend: the
// user is away from the machine, so the vault locks too. One implementation per platform.
class SessionLockMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The session was locked (screen locker, logind Lock) or the machine is going to sleep.
    void sessionLocking();
};

// The platform's monitor: logind and the desktop's screensaver over D-Bus on Linux,
// session-change and power notifications on Windows.
std::unique_ptr<SessionLockMonitor> createSessionLockMonitor();
