/*
 * Takes the user from an undecryptable vault back to `AuthGate`: forgets the master password,
 * clears the salt, signs out of the backend, then navigates. A standard exception from these steps
 * is logged and skips the rest of them, but the navigation still follows if the controller exists.
 */
#include "app/vault/vault_unreadable_controller.h"

#include "app/shell/failure_log.h"
#include "app/shell/navigator.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/supabase/supa_base.h"

#include <QPointer>

VaultUnreadableController::VaultUnreadableController(QObject *parent)
    : VaultUnreadableController(AppServices::current(), parent)
{ }

VaultUnreadableController::VaultUnreadableController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

void VaultUnreadableController::reset()
{
    if (!m_busy)
        (void)runReset();
}

QCoro::Task<void> VaultUnreadableController::runReset()
{
    // Tells after each wait whether the controller still exists. `supaBase` lives in the coroutine
    // frame, so the sign-out runs even when it doesn't.
    QPointer<VaultUnreadableController> self(this);
    m_busy = true;
    emit busyChanged();
    SupaBase supaBase(*m_services.backend);
    Navigator *navigator = m_services.navigator;
    try {
        co_await m_services.masterPassword->forgetMasterPassword();
        if (self)
            m_services.salt->clear();
        co_await supaBase.signOut();
    } catch (const std::exception &error) {
        logFailure("Ripristino del vault non riuscito", error);
    }
    if (!self)
        co_return;
    m_busy = false;
    emit busyChanged();
    navigator->replaceAll(QStringLiteral("AuthGate"), {}, Navigator::SlideLeft);
}
