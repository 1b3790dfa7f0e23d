/*
 * Keeps the master password under a key built from the signed-in user's id, and two lock
 * preferences under fixed keys shared by the whole device. Each password call asks m_currentUserId
 * once, at its start, and does all its work under that answer. With no user, reads give none and
 * writes return without touching the store. Reading the password also moves a copy found under the
 * older shared key to the user's own key.
 */
#include "app/state/master_password_storage.h"

#include "app/state/stored_flag.h"
#include "platform/master_password_key.h"

namespace {

const QString legacyKey = QStringLiteral("MASTER_PASSWORD");
const QString biometricKey = QStringLiteral("BIOMETRIC_UNLOCK_ENABLED");
const QString lockInTrayKey = QStringLiteral("LOCK_WHILE_IN_TRAY");

} // namespace

MasterPasswordStorage::MasterPasswordStorage(std::unique_ptr<SecureStorageService> storage, CurrentUserId currentUserId)
    : m_storage(std::move(storage))
    , m_currentUserId(std::move(currentUserId))
{ }

QString MasterPasswordStorage::keyFor(const QString &userId)
{
    return masterPasswordKeyFor(userId);
}

QCoro::Task<std::optional<QString>> MasterPasswordStorage::getMasterPassword()
{
    const auto userId = m_currentUserId();
    if (!userId)
        co_return std::nullopt;
    // Worked out once, before any suspension, so the reads and the write below stay on one user
    // even if the session changes in between.
    const QString key = keyFor(*userId);
    if (auto stored = co_await m_storage->read(key))
        co_return stored;
    // The first user to open the vault after the upgrade takes over the device-wide copy.
    auto legacy = co_await m_storage->read(legacyKey);
    if (!legacy)
        co_return std::nullopt;
    // Written before the delete: if the write throws, the legacy copy is still there and the next
    // call tries again. The other order could lose the password.
    co_await m_storage->write(key, *legacy);
    co_await m_storage->deleteKey(legacyKey);
    co_return legacy;
}

QCoro::Task<void> MasterPasswordStorage::saveMasterPassword(QString password)
{
    if (const auto userId = m_currentUserId())
        co_await m_storage->write(keyFor(*userId), std::move(password));
}

QCoro::Task<void> MasterPasswordStorage::deleteMasterPassword()
{
    if (const auto userId = m_currentUserId())
        co_await m_storage->deleteKey(keyFor(*userId));
}

QCoro::Task<std::optional<QString>> MasterPasswordStorage::getPendingMasterPassword()
{
    const auto userId = m_currentUserId();
    if (!userId)
        co_return std::nullopt;
    co_return co_await m_storage->read(pendingMasterPasswordKeyFor(*userId));
}

QCoro::Task<void> MasterPasswordStorage::savePendingMasterPassword(QString password)
{
    if (const auto userId = m_currentUserId())
        co_await m_storage->write(pendingMasterPasswordKeyFor(*userId), std::move(password));
}

QCoro::Task<void> MasterPasswordStorage::deletePendingMasterPassword()
{
    if (const auto userId = m_currentUserId())
        co_await m_storage->deleteKey(pendingMasterPasswordKeyFor(*userId));
}

QCoro::Task<bool> MasterPasswordStorage::getBiometricUnlockEnabled()
{
    // Absent reads as false, so biometric unlock stays off until it is switched on.
    return readStoredFlag(*m_storage, biometricKey, false);
}

QCoro::Task<void> MasterPasswordStorage::setBiometricUnlockEnabled(bool enabled)
{
    return m_storage->write(biometricKey, storedFlagText(enabled));
}

QCoro::Task<bool> MasterPasswordStorage::getLockWhileInTrayEnabled()
{
    return readStoredFlag(*m_storage, lockInTrayKey, true);
}

QCoro::Task<void> MasterPasswordStorage::setLockWhileInTrayEnabled(bool enabled)
{
    return m_storage->write(lockInTrayKey, storedFlagText(enabled));
}
