#include "app/accounts/sign_out.h"

#include "app/shell/failure_log.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "backend/client/backend_client.h"
#include "backend/offline/local_copies.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/offline/offline_text.h"
#include "backend/supabase/supa_base.h"
#include "core/async/next_emission.h"

#include <QPointer>

QCoro::Task<void> performLogout(AppServices services)
{
    const std::optional<AuthUser> user = services.backend->auth().currentUser();
    // A chosen sign-out deletes the device's copy with its outbox: the user is told how
    // many changes never reached the backend.
    qsizetype unsent = 0;
    if (user) {
        if (const std::shared_ptr<LocalVaultCopy> copy = services.backend->localCopies().existing(user->id))
            unsent = copy->outbox().size();
    }
    try {
        // First, while the user is still known: the copy is stored under their id.
        co_await services.masterPassword->forgetMasterPassword();
        services.salt->clear();
        SupaBase supaBase(*services.backend);
        co_await supaBase.signOut();
        if (user)
            co_await services.savedAccounts->forget(user->id);
        if (unsent > 0)
            services.notices->show(offline_text::droppedAtSignOutLine(unsent), 8000);
    } catch (const std::exception &error) {
        logFailure("Logout non completato", error);
        services.notices->show(
            QStringLiteral("Logout non completato correttamente. Controlla la connessione e riprova."));
    }
    services.navigator->replaceAll(QStringLiteral("AuthGate"), {}, Navigator::SlideLeft);
}

SignOutController::SignOutController(QObject *parent)
    : SignOutController(AppServices::current(), parent)
{ }

SignOutController::SignOutController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

void SignOutController::signOut()
{
    if (m_busy)
        return;
    (void)run();
}

QCoro::Task<void> SignOutController::run()
{
    const QPointer<SignOutController> alive(this);
    m_busy = true;
    emit busyChanged();
    // The services outlive the page: the sign-out finishes even when the page is gone.
    co_await performLogout(m_services);
    // performLogout replaces the pages, which may have destroyed this controller.
    if (!alive)
        co_return;
    m_busy = false;
    emit busyChanged();
}

QCoro::Task<void> SignOutController::settled()
{
    // m_busy is already true here, so the next busyChanged is the one that marks the end.
    if (m_busy)
        co_await nextEmission(this, &SignOutController::busyChanged);
}
