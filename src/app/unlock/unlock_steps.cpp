/*
 * Carries out the two unlock routes, a typed password and a biometric prompt, and leaves any
 * change of lock state to the notifier it is given. The typed route hands its result back to the
 * caller; the biometric one reports nothing.
 */
#include "app/unlock/unlock_steps.h"

#include "app/shell/failure_log.h"
#include "app/state/master_password_notifier.h"
#include "app/unlock/master_password_check.h"
#include "backend/supabase/supa_base.h"
#include "platform/biometric_service.h"

QCoro::Task<std::optional<QString>> verifyTypedMasterPassword(
    BackendClient &backend, MasterPasswordNotifier &notifier, QString password, QByteArray salt)
{
    // Lives in this coroutine's frame, so the check is awaited here rather than returned as a task
    // that would outlive it.
    SupaBase supaBase(backend);
    co_return co_await verifyAndSaveMasterPassword(std::move(password), notifier, std::move(salt), supaBase);
}

QCoro::Task<void> unlockWithStoredCopy(BiometricService &biometric, MasterPasswordNotifier &notifier)
{
    try {
        QString reason = QStringLiteral("Sblocca il tuo vault Velandra");
        const bool recognised = co_await biometric.authenticate(std::move(reason));
        // The stored password is not loaded until the prompt has succeeded.
        if (recognised)
            co_await notifier.loadMasterPassword();
    } catch (const std::exception &error) {
        logFailure("Sblocco biometrico non riuscito", error);
    }
}
