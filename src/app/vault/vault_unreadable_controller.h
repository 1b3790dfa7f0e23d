#pragma once

#include "app/shell/app_services.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>

// The way out of a vault that the master password in memory cannot decrypt: forget that
// password (stored copy included), sign out, and start again from the session gate, so
// the user signs in and types the master password afresh.
class VaultUnreadableController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit VaultUnreadableController(QObject *parent = nullptr);
    VaultUnreadableController(const AppServices &services, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    Q_INVOKABLE void reset();

signals:
    void busyChanged();

private:
    QCoro::Task<void> runReset();

    AppServices m_services;
    bool m_busy = false;
};
