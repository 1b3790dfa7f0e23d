#include "app/state/master_password_notifier.h"

#include "app/shell/failure_log.h"
#include "app/state/breach_check_cache.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/secure_memory.h"

#include <QCoroFuture>
#include <QPointer>

MasterPasswordNotifier::MasterPasswordNotifier(BreachCheckCache &breachCache,
    std::unique_ptr<MasterPasswordStorage> storage, HasLegacyRecords hasLegacyRecords, QObject *parent)
    : QObject(parent)
    , m_breachCache(breachCache)
    , m_storage(std::move(storage))
    , m_hasLegacyRecords(std::move(hasLegacyRecords))
{
    (void)init();
}

QCoro::Task<void> MasterPasswordNotifier::init()
{
    // Both asked at once: the secure store answers in order, and reads that other start-up
    // services ask for would otherwise come between them and hold up the unlock screen.
    QCoro::Task<bool> biometricEnabled = m_storage->getBiometricUnlockEnabled();
    // QCoro tasks start when called, not when awaited, so both reads are under way before the
    // first co_await.
    QCoro::Task<bool> lockWhileInTray = m_storage->getLockWhileInTrayEnabled();
    try {
        m_biometricEnabled = co_await std::move(biometricEnabled);
    } catch (const std::exception &error) {
        logFailure("Preferenza di sblocco biometrico non leggibile dallo storage", error);
    }
    // In a try of its own, so that a failed biometric read does not cost this preference its
    // stored value. On failure here the field keeps its default, true.
    try {
        m_lockWhileInTray = co_await std::move(lockWhileInTray);
    } catch (const std::exception &error) {
        logFailure("Preferenza di blocco nel tray non leggibile dallo storage", error);
    }
    m_isLoaded = true;
    emit changed();
}

void MasterPasswordNotifier::holdMasterPassword(std::optional<QString> password)
{
    // Wiped before the new value is assigned, since assignment alone would release the old
    // characters without overwriting them.
    if (m_masterPassword)
        wipeText(*m_masterPassword);
    // Characters of its own that nobody shares, so that the wipe on lock is real.
    if (password)
        m_masterPassword = QString(password->constData(), password->size());
    else
        m_masterPassword.reset();
    if (password)
        wipeText(*password);
    // Raised even when none replaces none: two locks in a row count as two changes.
    ++m_passwordChanges;
}

QCoro::Task<void> MasterPasswordNotifier::setMasterPassword(QString password)
{
    holdMasterPassword(password);
    co_await m_storage->saveMasterPassword(std::move(password));
    emit changed();
}

QCoro::Task<void> MasterPasswordNotifier::loadMasterPassword()
{
    try {
        holdMasterPassword(co_await m_storage->getMasterPassword());
    } catch (const std::exception &error) {
        logFailure("Master password non leggibile dallo storage", error);
        m_masterPassword.reset();
    }
    emit changed();
}

QCoro::Task<bool> MasterPasswordNotifier::hasStoredMasterPassword()
{
    co_return (co_await m_storage->getMasterPassword()).has_value();
}

void MasterPasswordNotifier::dropSecrets()
{
    holdMasterPassword(std::nullopt);
    EncryptionHelper::clearKeyCache();
    m_breachCache.clear();
    // Emitted last, so a directly connected slot finds the password, the keys and the breach
    // results already gone.
    emit locked();
}

void MasterPasswordNotifier::softLock()
{
    dropSecrets();
    emit changed();
}

// The keyring answers later: a notifier destroyed meanwhile (a window closed, a test's
// services torn down after a lock it did not wait for) must not be touched on resuming.
QCoro::Task<void> MasterPasswordNotifier::deleteMasterPassword()
{
    const QPointer<MasterPasswordNotifier> self(this);
    dropSecrets();
    co_await m_storage->deleteMasterPassword();
    if (self)
        emit changed();
}

QCoro::Task<void> MasterPasswordNotifier::forgetMasterPassword()
{
    const QPointer<MasterPasswordNotifier> self(this);
    co_await deleteMasterPassword();
    if (self)
        co_await m_storage->deletePendingMasterPassword();
}

QCoro::Task<void> MasterPasswordNotifier::lockAsConfigured()
{
    if (m_biometricEnabled) {
        softLock();
        emit lockedAsConfigured();
        co_return;
    }
    const QPointer<MasterPasswordNotifier> self(this);
    try {
        co_await deleteMasterPassword();
    } catch (const std::exception &error) {
        logFailure("Copia della master password non eliminata al blocco", error);
    }
    if (self)
        emit lockedAsConfigured();
}

void MasterPasswordNotifier::lockNow()
{
    if (unlocked())
        (void)lockAsConfigured();
}

QCoro::Task<void> MasterPasswordNotifier::setBiometricEnabled(bool enabled)
{
    m_biometricEnabled = enabled;
    co_await m_storage->setBiometricUnlockEnabled(enabled);
    emit changed();
}

QCoro::Task<void> MasterPasswordNotifier::setLockWhileInTrayEnabled(bool enabled)
{
    m_lockWhileInTray = enabled;
    co_await m_storage->setLockWhileInTrayEnabled(enabled);
    emit changed();
}

QCoro::Task<void> MasterPasswordNotifier::ensureKeysWarm(QByteArray salt)
{
    const auto password = m_masterPassword;
    if (!password)
        co_return;
    // Starts as true so that a failed check derives the legacy key as well: that may be wasted
    // work, but legacy rows are not left without their key.
    bool includeLegacy = true;
    try {
        includeLegacy = co_await m_hasLegacyRecords();
    } catch (const std::exception &error) {
        logFailure("Controllo dei record legacy non riuscito, scaldo comunque la chiave legacy", error);
    }
    // A lock, an account switch or a new password while the check ran: these keys would
    // be for a password nobody holds any more.
    if (m_masterPassword != password)
        co_return;
    co_await EncryptionHelper::warmUpForFormats(*password, salt, includeLegacy);
}
