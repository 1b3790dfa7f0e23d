#pragma once

#include "app/shell/app_services.h"

#include <QByteArray>
#include <QObject>
#include <QQmlEngine>

// What the compact popup shows, redrawn whenever the session, the salt or the unlock
// state changes: a way to the full window while nobody is signed in or the account's key
// cannot be found, a progress ring while the salt and the lock preferences load, the
// unlock panel while the vault is locked, and the list once it is open. Unlocking in the
// popup switches it to the list; a lock while it shows brings the unlock panel back.
class CompactVaultController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(QByteArray salt READ salt NOTIFY viewChanged)

public:
    enum View { SignedOut, Loading, NoSalt, Locked, Unlocked };
    Q_ENUM(View)

    explicit CompactVaultController(QObject *parent = nullptr);
    CompactVaultController(const AppServices &services, QObject *parent = nullptr);

    View view() const { return m_view; }
    QByteArray salt() const;

signals:
    void viewChanged();

private:
    void update();

    AppServices m_services;
    View m_view = Loading;
};
