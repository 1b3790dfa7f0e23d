#include "app/accounts/delete_account_controller.h"

#include "app/shell/failure_log.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/state/saved_accounts_notifier.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/async/next_emission.h"
#include "core/errors/error_messages.h"
#include "core/errors/failure_info.h"
#include "platform/master_password_key.h"
#include "platform/secure_storage_service.h"

#include <QPointer>

namespace {
std::optional<SavedAccount> mostRecentAccount(const QList<SavedAccount> &accounts)
{
    const auto newest = std::max_element(accounts.begin(), accounts.end(),
        [](const SavedAccount &a, const SavedAccount &b) { return a.lastUsed < b.lastUsed; });
    return newest == accounts.end() ? std::nullopt : std::optional(*newest);
}
} // namespace

DeleteAccountController::DeleteAccountController(QObject *parent)
    : DeleteAccountController(AppServices::current(), parent)
{ }

DeleteAccountController::DeleteAccountController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

void DeleteAccountController::setConfirmation(const QString &text)
{
    // The same text still goes through while an error is shown, because that error has to be
    // cleared.
    if (text == m_confirmation && m_errorText.isEmpty())
        return;
    m_confirmation = text;
    m_errorText.clear();
    emit changed();
}

bool DeleteAccountController::canDelete() const
{
    // Exactly as asked: the capitals are part of the deliberate act.
    return m_confirmation.trimmed() == confirmationWord;
}

void DeleteAccountController::open()
{
    // A second call while the dialog is open would wipe the text already typed.
    if (m_opened)
        return;
    m_opened = true;
    m_confirmation.clear();
    m_errorText.clear();
    emit changed();
}

void DeleteAccountController::close()
{
    if (m_busy || !m_opened)
        return;
    m_opened = false;
    emit changed();
}

void DeleteAccountController::deleteAccount()
{
    if (m_busy || !canDelete())
        return;
    (void)run();
}

QCoro::Task<void> DeleteAccountController::run()
{
    const QPointer<DeleteAccountController> alive(this);
    const AppServices services = m_services;
    m_busy = true;
    m_errorText.clear();
    emit changed();
    const std::optional<AuthUser> user = services.backend->auth().currentUser();
    try {
        // On success the session has ended too.
        SupaBase supaBase(*services.backend);
        co_await supaBase.deleteAccount();
        // A full lock, but by the id taken before: no user is signed in any more.
        services.masterPassword->softLock();
        if (user) {
            const std::unique_ptr<SecureStorageService> store = createStorageService();
            co_await store->deleteKey(masterPasswordKeyFor(user->id));
            co_await store->deleteKey(pendingMasterPasswordKeyFor(user->id));
            // Its refresh token can no longer work: the switcher would offer a dead account.
            co_await services.savedAccounts->forget(user->id);
        }
        services.salt->clear();
    } catch (const std::exception &error) {
        if (alive) {
            m_busy = false;
            // The failure's own text, without its first "Exception: ".
            m_errorText = error_messages::friendlyError(FailureInfo::other(failureInfoOf(error).text));
            emit changed();
            emit settledNow();
        }
        co_return;
    }
    // Another account saved on this device takes over, as if chosen in the account sheet;
    // the gate then shows its unlock screen instead of the sign-in page.
    if (const std::optional<SavedAccount> next = mostRecentAccount(services.savedAccounts->accounts())) {
        if (!co_await services.savedAccounts->switchTo(*next, *services.masterPassword, *services.salt))
            services.notices->show(QStringLiteral("Sessione scaduta per %1. Accedi di nuovo.").arg(next->email));
    }
    services.navigator->replaceAll(QStringLiteral("AuthGate"), {}, Navigator::SlideLeft);
    if (!alive)
        co_return;
    m_busy = false;
    m_opened = false;
    emit changed();
    emit settledNow();
}

QCoro::Task<void> DeleteAccountController::settled()
{
    if (m_busy)
        co_await nextEmission(this, &DeleteAccountController::settledNow);
}
