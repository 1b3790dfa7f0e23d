/*
 * Holds the unlock screen's state and runs the coroutines behind it. start() launches a look at
 * the vault and a look at the stored password side by side: the first decides between choosing a
 * new password and entering an existing one, the second may open the biometric prompt by itself.
 * submit() validates, waits for the vault look if needed, then hands over to runSubmit(). The
 * coroutines keep a QPointer to the controller and test it after a wait before touching members,
 * because the screen can be destroyed meanwhile.
 */
#include "app/unlock/master_password_gate_controller.h"

#include "app/auth/field_validation.h"
#include "app/auth/new_password_breach_check.h"
#include "app/shell/failure_log.h"
#include "app/shell/notices.h"
#include "app/shell/startup_trace.h"
#include "app/state/master_password_notifier.h"
#include "app/state/tray_window_notifier.h"
#include "app/unlock/master_password_check.h"
#include "app/unlock/unlock_steps.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/supa_base.h"
#include "core/accounts/account_initials.h"
#include "core/async/next_emission.h"
#include "core/config/build_config.h"
#include "core/crypto/secure_memory.h"
#include "platform/biometric_service.h"

#include <QPointer>

#include <utility>

MasterPasswordGateController::MasterPasswordGateController(QObject *parent)
    : MasterPasswordGateController(AppServices::current(), parent)
{ }

MasterPasswordGateController::MasterPasswordGateController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_breachRangeBase(BuildConfig::instance().pwnedRangeUrl)
{
    // The name, e-mail and initials are computed on each read and share this notify signal, so
    // bindings read all three again when the sign-in state changes.
    if (m_services.backend)
        connect(&m_services.backend->auth(), &AuthClient::authStateChanged, this,
            &MasterPasswordGateController::accountChanged);
}

QString MasterPasswordGateController::accountName() const
{
    return SupaBase(*m_services.backend).displayName();
}

QString MasterPasswordGateController::accountEmail() const
{
    const std::optional<AuthUser> user = m_services.backend->auth().currentUser();
    const QString email = user ? user->email : QString();
    // The display name can itself be the e-mail; an empty string then keeps the same address from
    // appearing twice.
    return email == accountName() ? QString() : email;
}

QString MasterPasswordGateController::accountInitials() const
{
    return ::accountInitials(accountName());
}

MasterPasswordGateController::~MasterPasswordGateController()
{
    // The typed password goes with the screen.
    wipeText(m_password);
    wipeText(m_confirmation);
}

void MasterPasswordGateController::setSalt(const QByteArray &salt)
{
    if (salt == m_salt)
        return;
    m_salt = salt;
    emit saltChanged();
}

void MasterPasswordGateController::setStartupProbe(VaultProbe *probe)
{
    if (probe == m_probe)
        return;
    m_probe = probe;
    emit startupProbeChanged();
}

void MasterPasswordGateController::start()
{
    if (m_started)
        return;
    m_started = true;
    StartupTrace::mark("unlock-page");
    if (m_services.trayWindow)
        connect(m_services.trayWindow, &TrayWindowNotifier::inTrayChanged, this,
            &MasterPasswordGateController::onTrayWindowChanged);
    // Neither is awaited; they may finish in either order.
    m_startupPending = 2;
    (void)probeVault();
    (void)checkBiometrics();
}

void MasterPasswordGateController::settleOne()
{
    // start() sets the count to 2 before launching either check, because a coroutine runs
    // synchronously up to its first real wait. Without a backend, probeVault() settles before
    // checkBiometrics() has begun: 2 becomes 1 and the signal is held back until the second check
    // brings it to 0.
    if (--m_startupPending == 0) {
        StartupTrace::markAtNextFrame("unlock-ready");
        emit startupSettled();
    }
}

QCoro::Task<void> MasterPasswordGateController::started()
{
    // The count is also 0 before start(), so a call made that early returns at once instead of
    // waiting.
    if (m_startupPending > 0)
        co_await nextEmission(this, &MasterPasswordGateController::startupSettled);
}

void MasterPasswordGateController::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    m_passwordError.clear();
    m_errorMessage.clear();
    // The requirement lines compare both texts, so either setter passes the pair.
    m_requirements.setTexts(m_password, m_confirmation);
    emit passwordChanged();
    emit stateChanged();
}

void MasterPasswordGateController::setConfirmation(const QString &confirmation)
{
    if (confirmation == m_confirmation)
        return;
    m_confirmation = confirmation;
    m_confirmationError.clear();
    m_errorMessage.clear();
    m_requirements.setTexts(m_password, m_confirmation);
    emit passwordChanged();
    emit stateChanged();
}

bool MasterPasswordGateController::newPasswordAccepted()
{
    // Both messages are filled in before the result is decided, so two faulty fields are marked in
    // one go.
    m_passwordError = m_requirements.passwordProblem();
    m_confirmationError = m_requirements.confirmationProblem();
    emit passwordChanged();
    return m_passwordError.isEmpty() && m_confirmationError.isEmpty();
}

QCoro::Task<void> MasterPasswordGateController::probeVault()
{
    QPointer<MasterPasswordGateController> self(this);
    if (!m_services.backend) { // a tool that only draws the page
        m_probed = true;
        emit stateChanged();
        settleOne();
        co_return;
    }
    // A probe handed in through setStartupProbe() is reused if it still exists; otherwise one is
    // made here and owned by the controller.
    if (!m_probe)
        m_probe = new VaultProbe(*m_services.backend, this);
    const std::optional<bool> hasData = co_await m_probe->vaultHasData();
    if (!self)
        co_return;
    // Without an answer m_vaultHasData keeps its earlier value, false at the start, and the screen
    // still counts as probed, so the user is not left waiting.
    if (hasData) {
        m_vaultHasData = *hasData;
        StartupTrace::mark("vault-probed");
    }
    m_probed = true;
    emit stateChanged();
    // Takes up a submit() that came too early. m_probed must already be true here, or submit()
    // would only set the flag again; the exchange clears it so the request is replayed once.
    if (std::exchange(m_submitWhenProbed, false))
        submit();
    settleOne();
}

QCoro::Task<void> MasterPasswordGateController::checkBiometrics()
{
    QPointer<MasterPasswordGateController> self(this);
    if (m_services.masterPassword && m_services.masterPassword->biometricEnabled()) {
        MasterPasswordNotifier &notifier = *m_services.masterPassword;
        bool stored = false;
        try {
            stored = co_await notifier.hasStoredMasterPassword();
        } catch (const std::exception &error) {
            // An unreadable store offers no biometric button.
            logFailure("Archivio sicuro non leggibile", error);
        }
        if (!self)
            co_return;
        m_biometricsOffered = stored;
        emit stateChanged();
        // In the tray nobody is looking at this screen, so no prompt opens now.
        // m_biometricsOffered is already set, which lets onTrayWindowChanged() open it when the
        // window returns.
        const bool inTray = m_services.trayWindow && m_services.trayWindow->inTray();
        if (stored && !inTray)
            unlockWithBiometrics();
    }
    settleOne();
}

void MasterPasswordGateController::submit()
{
    if (m_busy)
        return;
    m_passwordError = FieldValidation::validate(
        FieldValidation::Required, m_password, QStringLiteral("Inserisci una password valida"));
    if (!m_passwordError.isEmpty()) {
        emit passwordChanged();
        return;
    }
    // Until the vault has been looked at, an empty vault is not known to need the
    // confirmation: submitting now would save what one field holds.
    if (!m_probed) {
        m_submitWhenProbed = true;
        return;
    }
    // Said under the fields, as the registration does; the check before saving still
    // applies the rule to whatever the fresh look at the vault finds.
    if (showIndicators() && !newPasswordAccepted())
        return;
    if (m_services.backend && m_services.masterPassword)
        (void)runSubmit();
}

QCoro::Task<void> MasterPasswordGateController::runSubmit()
{
    StartupTrace::mark("unlock-submitted");
    QPointer<MasterPasswordGateController> self(this);
    // Raised before the first wait, so a second Enter during the breach lookup or the check is
    // dropped by submit().
    m_busy = true;
    m_errorMessage.clear();
    emit stateChanged();
    // A local copy in the coroutine's frame, still usable after the controller is gone.
    const AppServices services = m_services;
    // A new master password known to be breached is refused; an unchecked one is chosen,
    // and the user is told it could not be checked.
    bool unchecked = false;
    if (showIndicators()) {
        const NewPasswordBreachCheck breach = co_await checkNewPasswordBreach(m_password, m_breachRangeBase);
        if (!self)
            co_return;
        // This early exit has to lower m_busy itself, or submit() would ignore every later
        // attempt.
        if (breach.outcome == NewPasswordBreachCheck::Breached) {
            m_busy = false;
            m_passwordError = breach.refusal();
            emit passwordChanged();
            emit stateChanged();
            co_return;
        }
        unchecked = breach.outcome == NewPasswordBreachCheck::Unchecked;
    }
    QString password = m_password;
    QByteArray salt = m_salt;
    const std::optional<QString> refused = co_await verifyTypedMasterPassword(
        *services.backend, *services.masterPassword, std::move(password), std::move(salt));
    // Comes before the test of self on purpose: a successful unlock replaces the screen, so the
    // controller may be gone just when this note is due. Only locals are used here.
    if (!refused && unchecked && services.notices)
        services.notices->show(QStringLiteral("Master password salvata. ") + uncheckedBreachNote(), 8000);
    if (!self)
        co_return;
    m_busy = false;
    // An empty text on success clears the message; a refusal leaves the typed password in place
    // for correction.
    m_errorMessage = refused.value_or(QString());
    emit stateChanged();
}

void MasterPasswordGateController::unlockWithBiometrics()
{
    // runBiometricUnlock() raises the flag before its first wait, so the button, the startup check
    // and the return from the tray cannot open two prompts at once.
    if (m_biometricRunning || !m_services.biometric)
        return;
    (void)runBiometricUnlock();
}

QCoro::Task<void> MasterPasswordGateController::runBiometricUnlock()
{
    QPointer<MasterPasswordGateController> self(this);
    m_biometricRunning = true;
    m_errorMessage.clear();
    emit stateChanged();
    co_await unlockWithStoredCopy(*m_services.biometric, *m_services.masterPassword);
    if (!self)
        co_return;
    m_biometricRunning = false;
    emit stateChanged();
}

void MasterPasswordGateController::onTrayWindowChanged()
{
    // Under the compact popup, the popup's own panel asks: one prompt, not two.
    if (m_services.trayWindow->inTray() || m_services.trayWindow->compactShowing() || m_biometricRunning
        || !m_biometricsOffered || m_services.masterPassword->unlocked())
        return;
    // Reached only with the window out of the tray, a stored copy on offer and the vault still
    // locked.
    unlockWithBiometrics();
}
