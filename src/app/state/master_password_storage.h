#pragma once

#include "platform/secure_storage_service.h"

#include <functional>
#include <memory>

// The id of the backend user whose session is current, or none when nobody is signed in.
// Asked afresh at every operation.
using CurrentUserId = std::function<std::optional<QString>()>;

// The current user's master password and the two device-wide lock preferences, in the
// device's secure store. Store failures pass to the caller.
class MasterPasswordStorage
{
public:
    MasterPasswordStorage(std::unique_ptr<SecureStorageService> storage, CurrentUserId currentUserId);

    static QString keyFor(const QString &userId);

    // The current user's stored master password. A copy kept under the legacy device-wide
    // key from before per-user keys moves to the current user on the way. None with
    // nobody signed in (the store is then not touched).
    QCoro::Task<std::optional<QString>> getMasterPassword();
    // Both do nothing with nobody signed in.
    QCoro::Task<void> saveMasterPassword(QString password);
    QCoro::Task<void> deleteMasterPassword();
    // The new master password of a change this device started and has not switched to
    // yet, kept so that the change can be completed after a crash; none with nobody signed
    // in. The three do nothing with nobody signed in.
    QCoro::Task<std::optional<QString>> getPendingMasterPassword();
    QCoro::Task<void> savePendingMasterPassword(QString password);
    QCoro::Task<void> deletePendingMasterPassword();

    // False unless stored as "true".
    QCoro::Task<bool> getBiometricUnlockEnabled();
    QCoro::Task<void> setBiometricUnlockEnabled(bool enabled);
    // True when absent, else only when stored as "true".
    QCoro::Task<bool> getLockWhileInTrayEnabled();
    QCoro::Task<void> setLockWhileInTrayEnabled(bool enabled);

private:
    std::unique_ptr<SecureStorageService> m_storage;
    CurrentUserId m_currentUserId;
};
