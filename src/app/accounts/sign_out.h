#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

// Leaves the account on this device: the stored master-password copy and the keys in
// memory, the salt, the session and the saved-accounts entry, in that order, stopping at
// the first failure (with a notice). Always ends on a fresh session gate.
QCoro::Task<void> performLogout(AppServices services);

// Sign-out for the pages ("Esci" in settings, the rail's sign-out action).
class SignOutController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SignOutController(QObject *parent = nullptr);
    SignOutController(const AppServices &services, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    // Ignored while a sign-out runs.
    Q_INVOKABLE void signOut();
    // Completes when the sign-out running now (if any) has ended (tests).
    QCoro::Task<void> settled();

signals:
    void busyChanged();

private:
    QCoro::Task<void> run();

    AppServices m_services;
    bool m_busy = false;
};
