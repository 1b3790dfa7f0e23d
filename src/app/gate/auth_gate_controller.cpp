/*
 * Follows the backend's auth events and keeps at most one current SignedInController, replaced
 * when the user id changes. That controller asks for a preferences row through provisioningNeeded;
 * the gate runs the work as a coroutine and hands the outcome back with setProvisioningError().
 */
#include "app/gate/auth_gate_controller.h"

#include "app/gate/signed_in_controller.h"
#include "app/state/account_change_guard.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "core/async/next_emission.h"
#include "core/logging/log_categories.h"

AuthGateController::AuthGateController(QObject *parent)
    : AuthGateController(AppServices::current(), parent)
{ }

AuthGateController::AuthGateController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    if (!m_services.backend)
        return; // a page drawn without a backend stays on its loading view
    m_services.backend->auth().onAuthStateChange(
        this, [this](AuthChangeEvent, const std::optional<AuthSession> &session) {
            // An event without a session leaves the client's current one in charge.
            const std::optional<AuthSession> &current = session ? session : m_services.backend->auth().currentSession();
            onAuthEvent(current ? std::optional<QString>(current->user.id) : std::nullopt);
        });
}

AuthGateController::~AuthGateController() = default;

void AuthGateController::onAuthEvent(const std::optional<QString> &userId)
{
    // First, synchronously: the previous account's password and keys are dropped before
    // any view of the new user exists.
    if (m_services.accountChange)
        (void)m_services.accountChange->signedInUserIs(userId);

    if (!userId) {
        // Repeated signed-out events are silent, while the first one moves Waiting to SignedOut
        // and does emit.
        if (m_phase == SignedOut)
            return;
        m_phase = SignedOut;
        if (m_signedIn)
            m_signedIn->deleteLater();
        m_signedIn = nullptr;
        emit phaseChanged();
        return;
    }
    // Another event for the same user keeps the controller, along with its stream and progress.
    if (m_phase == SignedIn && m_signedIn && m_signedIn->userId() == *userId)
        return;
    SignedInController *previous = m_signedIn;
    m_signedIn = new SignedInController(*userId, m_services, this);
    m_signedIn->setProvisioningError(m_provisioningError);
    connect(m_signedIn, &SignedInController::provisioningNeeded, this, &AuthGateController::provisionPreferences);
    m_phase = SignedIn;
    emit phaseChanged();
    // Released after phaseChanged, and through deleteLater(), so listeners can move to the new
    // controller while the old one still exists.
    if (previous)
        previous->deleteLater();
}

void AuthGateController::provisionPreferences()
{
    if (m_provisioning)
        return;
    (void)runProvisioning();
}

QCoro::Task<void> AuthGateController::provisioningSettled()
{
    // The flag is set before the starting emission, so a caller that arrives after that emission
    // waits for the one at the end.
    if (m_provisioning)
        co_await nextEmission(this, &AuthGateController::provisioningChanged);
}

QCoro::Task<void> AuthGateController::runProvisioning()
{
    // The gate may be destroyed during either await, so members are touched again only after this
    // pointer is checked.
    QPointer<AuthGateController> self(this);
    m_provisioning = true;
    emit provisioningChanged();
    SaltNotifier &salt = *m_services.salt;
    SupaBase supaBase(*m_services.backend);
    std::optional<QString> failure;
    try {
        co_await supaBase.ensureUserPreferencies();
        // Runs only if the row was ensured; an exception from either step becomes the provisioning
        // error.
        co_await salt.reload();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        qCDebug(lcApp).noquote() << QStringLiteral("Creazione preferenze non riuscita: ") + *failure;
    }
    if (!self)
        co_return;
    // The error and the flag are both updated before anyone is told, so listeners read the
    // finished state.
    m_provisioningError = failure;
    m_provisioning = false;
    if (m_signedIn)
        m_signedIn->setProvisioningError(m_provisioningError);
    emit provisioningChanged();
}
