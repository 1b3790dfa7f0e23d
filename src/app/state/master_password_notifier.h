#pragma once

#include "app/shell/app_services.h"
#include "app/state/master_password_storage.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class BreachCheckCache;

// Whether the user's rows still hold fields in the legacy "v2" format (a backend query).
using HasLegacyRecords = std::function<QCoro::Task<bool>()>;

// The unlock state: a master password in memory means the vault is unlocked. Also holds
// the two lock preferences. Every change notifies `changed` after the in-memory change
// and after the store operation that goes with it; a failing store operation leaves the
// in-memory change in place and notifies nobody.
class MasterPasswordNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The password itself is never handed to QML.
    Q_PROPERTY(bool unlocked READ unlocked NOTIFY changed)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY changed)
    Q_PROPERTY(bool lockWhileInTray READ lockWhileInTray NOTIFY changed)

public:
    // Starts reading the two preferences at once (isLoaded turns true when done).
    MasterPasswordNotifier(BreachCheckCache &breachCache, std::unique_ptr<MasterPasswordStorage> storage,
        HasLegacyRecords hasLegacyRecords, QObject *parent = nullptr);

    static MasterPasswordNotifier *create(QQmlEngine *, QJSEngine *)
    {
        return AppServices::forQml(&AppServices::masterPassword);
    }

    const std::optional<QString> &masterPassword() const { return m_masterPassword; }
    bool unlocked() const { return m_masterPassword.has_value(); }
    // Raised whenever the password held changes (set, loaded, dropped): tells one unlock
    // from another without looking at the secret.
    quint64 passwordChanges() const { return m_passwordChanges; }
    bool isLoaded() const { return m_isLoaded; }
    bool biometricEnabled() const { return m_biometricEnabled; }
    bool lockWhileInTray() const { return m_lockWhileInTray; }
    // The secure store behind the notifier (a change of the master password keeps its new
    // password there until it is complete).
    MasterPasswordStorage &storage() { return *m_storage; }

    // Unlocks with a typed and verified password and stores it for the current user.
    QCoro::Task<void> setMasterPassword(QString password);
    // Unlocks with the stored copy (after a biometric prompt); a read failure leaves the
    // vault locked. Always notifies.
    QCoro::Task<void> loadMasterPassword();
    // Whether a copy is stored for the current user; runs the legacy migration.
    QCoro::Task<bool> hasStoredMasterPassword();
    // Locks, keeping the stored copy for biometric unlock.
    void softLock();
    // Locks and deletes the stored copy: the password must be typed again.
    QCoro::Task<void> deleteMasterPassword();
    // Signing out: locks and deletes every copy this device keeps for the user, the stored
    // one and the new password of a change it started and has not completed.
    QCoro::Task<void> forgetMasterPassword();
    // The lock of the lock rules and of "Blocca ora": a soft lock with biometric unlock on
    // (the stored copy stays for it), otherwise the stored copy goes too. The password is
    // gone from memory before the store is asked; a failing delete is logged.
    QCoro::Task<void> lockAsConfigured();
    // "Blocca ora" (the window, the tray menu, the popup, Ctrl+L); nothing while locked.
    Q_INVOKABLE void lockNow();
    QCoro::Task<void> setBiometricEnabled(bool enabled);
    QCoro::Task<void> setLockWhileInTrayEnabled(bool enabled);
    // Derives the keys the user's rows need on a worker, unless the password changed
    // (lock, switch, new password) while the legacy check ran.
    QCoro::Task<void> ensureKeysWarm(QByteArray salt);

signals:
    void changed();
    // Emitted on both kinds of lock, so whatever else holds a secret (the clipboard) can
    // drop it too.
    void locked();
    // Emitted once a lock of the lock rules or of "Blocca ora" is done (not at sign-out or
    // account deletion, whose own flows decide the next screen).
    void lockedAsConfigured();

private:
    QCoro::Task<void> init();
    void dropSecrets();
    // Wipes the password held so far and keeps a private copy of this one (or none).
    void holdMasterPassword(std::optional<QString> password);

    BreachCheckCache &m_breachCache;
    std::unique_ptr<MasterPasswordStorage> m_storage;
    HasLegacyRecords m_hasLegacyRecords;
    std::optional<QString> m_masterPassword;
    quint64 m_passwordChanges = 0;
    bool m_isLoaded = false;
    bool m_biometricEnabled = false;
    bool m_lockWhileInTray = true;
};
