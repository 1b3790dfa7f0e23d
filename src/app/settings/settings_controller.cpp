/*
 * Carries out the actions of the settings page: renaming the account, switching preferences and
 * opening other pages or links. Slots return at once and leave the waiting to coroutines, which
 * call begin() at the start and end() when done, so that settled() can wait for all of them. The
 * stored values belong to the notifiers in the shared services; kept here are the rename dialog's
 * state and the flags of saves in progress. Since the controller can be destroyed during a wait,
 * each coroutine holds a QPointer to it and checks that before using members again.
 */
#include "app/settings/settings_controller.h"

#include "app/shell/failure_log.h"
#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/shell/shell_controller.h"
#include "app/state/autostart_notifier.h"
#include "app/state/icon_preferences_notifier.h"
#include "app/state/master_password_notifier.h"
#include "app/state/timeout_preferences.h"
#include "backend/client/backend_client.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/accounts/display_name.h"
#include "core/async/next_emission.h"
#include "core/config/build_config.h"
#include "core/errors/error_messages.h"
#include "core/errors/failure_info.h"
#include "platform/biometric_service.h"

#include <QDesktopServices>
#include <QPointer>

namespace {
// Shared by the messages shown to the user, so that raw exception texts do not reach them.
QString friendlyErrorOf(const std::exception &error)
{
    return error_messages::friendlyError(failureInfoOf(error));
}
} // namespace

SettingsController::SettingsController(QObject *parent)
    : SettingsController(AppServices::current(), &QDesktopServices::openUrl, parent)
{ }

SettingsController::SettingsController(const AppServices &services, UrlOpener openUrl, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_openUrl(std::move(openUrl))
{
    // A rename on another device reaches this session as a refreshed user.
    if (m_services.backend)
        connect(&m_services.backend->auth(), &AuthClient::authStateChanged, this, &SettingsController::accountChanged);
}

QString SettingsController::email() const
{
    const std::optional<AuthUser> user = m_services.backend->auth().currentUser();
    // A missing user and a user without an address give the same placeholder.
    return user && !user->email.isEmpty() ? user->email : QStringLiteral("Non disponibile");
}

QString SettingsController::username() const
{
    const std::optional<AuthUser> user = m_services.backend->auth().currentUser();
    return user ? displayNameFor(user->userMetadata, user->email) : QString();
}

// Each begin() must be matched by one end() on every path where the controller is still alive; a
// path that forgets it leaves settled() waiting forever.
void SettingsController::begin()
{
    ++m_running;
}

void SettingsController::end()
{
    // With two operations running, the first to finish takes the count from 2 to 1 in silence, and
    // only the second emits idle.
    if (--m_running == 0)
        emit idle();
}

QCoro::Task<void> SettingsController::settled()
{
    // A loop, because another operation may have begun by the time the waiter resumes after idle.
    while (m_running > 0)
        co_await nextEmission(this, &SettingsController::idle);
}

void SettingsController::openRename()
{
    m_renameOpened = true;
    // Errors of an earlier attempt would otherwise show in the newly opened dialog.
    m_renameFieldError.clear();
    m_renameError.clear();
    emit renameChanged();
}

void SettingsController::closeRename()
{
    // The dialog calls this as it closes, also when this closed it: saying nothing then
    // keeps its `visible` binding from being evaluated again inside its own change.
    if (m_renameSaving || !m_renameOpened)
        return;
    m_renameOpened = false;
    emit renameChanged();
}

void SettingsController::confirmRename(const QString &name)
{
    if (m_renameSaving || !m_renameOpened)
        return;
    if (name.isEmpty()) {
        m_renameFieldError = QStringLiteral("Inserisci nuovo username");
        emit renameChanged();
        return;
    }
    (void)runRename(name);
}

// The name is taken by value: the coroutine goes on after confirmRename has returned, when a
// reference to the caller's string could dangle.
QCoro::Task<void> SettingsController::runRename(QString name)
{
    const QPointer<SettingsController> alive(this);
    begin();
    // While this is set, the dialog can neither be closed nor confirmed a second time.
    m_renameSaving = true;
    m_renameFieldError.clear();
    m_renameError.clear();
    emit renameChanged();
    // The error is only noted in the catch block, so that one check of alive below covers success
    // and failure.
    std::optional<QString> failure;
    try {
        SupaBase supaBase(*m_services.backend);
        co_await supaBase.updateUsername(name);
    } catch (const std::exception &error) {
        failure = QStringLiteral("Aggiornamento non riuscito: ") + friendlyErrorOf(error);
    }
    if (!alive)
        co_return;
    m_renameSaving = false;
    // A failure leaves the dialog open with its message, ready for another try; success closes it
    // and has the displayed account read again.
    if (failure) {
        m_renameError = *failure;
    } else {
        m_renameOpened = false;
        emit accountChanged();
    }
    emit renameChanged();
    end();
}

void SettingsController::setBiometricEnabled(bool on)
{
    if (m_savingBiometric)
        return;
    (void)runBiometric(on);
}

QCoro::Task<void> SettingsController::runBiometric(bool on)
{
    const QPointer<SettingsController> alive(this);
    // A copy in the coroutine's own frame, which stays readable even when the controller and its
    // m_services are gone.
    const AppServices services = m_services;
    begin();
    // Turning off asks for no fingerprint or other confirmation and does not set the busy flag.
    if (!on) {
        try {
            co_await services.masterPassword->setBiometricEnabled(false);
        } catch (const std::exception &error) {
            if (alive)
                services.notices->show(QStringLiteral("Disattivazione non riuscita: ") + friendlyErrorOf(error));
        }
        if (alive)
            end();
        co_return;
    }
    // Set before the first wait, so that a second tap cannot bring up another prompt while this
    // one is open.
    m_savingBiometric = true;
    emit busyChanged();
    try {
        // The order matters: first whether a sensor is there, then the prompt, and the setting is
        // stored only after the user has been recognised.
        const bool available = co_await services.biometric->isAvailable();
        if (!available) {
            if (alive)
                services.notices->show(QStringLiteral("Nessun sensore biometrico configurato su questo dispositivo."));
        } else if (alive) {
            const bool recognised = co_await services.biometric->authenticate(
                QStringLiteral("Conferma per attivare lo sblocco biometrico"));
            // A refused prompt leaves the switch off, without a message.
            if (recognised && alive)
                co_await services.masterPassword->setBiometricEnabled(true);
        }
    } catch (const std::exception &error) {
        // Unlike a failed switch-off, this is only logged and no notice appears.
        logFailure("Sblocco biometrico non attivato", error);
    }
    if (!alive)
        co_return;
    // Reached after a refusal, a missing sensor or an exception too, so the switch does not stay
    // blocked.
    m_savingBiometric = false;
    emit busyChanged();
    end();
}

void SettingsController::setAutostartEnabled(bool on)
{
    if (m_savingAutostart)
        return;
    (void)runAutostart(on);
}

// Runs one at a time through m_savingAutostart. As with the rename, an exception becomes a text
// first and is shown only if the controller still exists.
QCoro::Task<void> SettingsController::runAutostart(bool on)
{
    const QPointer<SettingsController> alive(this);
    begin();
    m_savingAutostart = true;
    emit busyChanged();
    std::optional<QString> failure;
    try {
        co_await m_services.autostart->setEnabled(on);
    } catch (const std::exception &error) {
        failure = QStringLiteral("Impostazione non riuscita: ") + friendlyErrorOf(error);
    }
    if (!alive)
        co_return;
    // The switch shows the notifier's value, so after a failure it stays where it was.
    if (failure)
        m_services.notices->show(*failure);
    m_savingAutostart = false;
    emit busyChanged();
    end();
}

void SettingsController::setLockWhileInTrayEnabled(bool on)
{
    (void)runStoredPreference(m_services.masterPassword->setLockWhileInTrayEnabled(on));
}

void SettingsController::setRealIconsEnabled(bool on)
{
    (void)runStoredPreference(m_services.iconPreferences->setEnabled(on));
}

void SettingsController::setIdleLockSeconds(int seconds)
{
    (void)runStoredPreference(m_services.timeouts->setIdleLockSeconds(seconds));
}

void SettingsController::setClipboardClearSeconds(int seconds)
{
    (void)runStoredPreference(m_services.timeouts->setClipboardClearSeconds(seconds));
}

// The common end of the plain preference setters. QCoro tasks start as soon as they are created,
// so the change is already under way when it arrives here; this waits for it, counts it for
// settled() and logs a failure without telling the user. No busy flag is involved, so several
// changes may overlap.
QCoro::Task<void> SettingsController::runStoredPreference(QCoro::Task<void> change)
{
    const QPointer<SettingsController> alive(this);
    begin();
    try {
        // A QCoro task can only be moved, not copied.
        co_await std::move(change);
    } catch (const std::exception &error) {
        logFailure("Preferenza non salvata", error);
    }
    if (alive)
        end();
}

bool SettingsController::biometricOffered() const
{
    // False also when the services hold no biometric service at all.
    return m_services.biometric && m_services.biometric->offered();
}

void SettingsController::openSecurityHealth(bool wide)
{
    // On wide windows the security check is a destination of the rail, shown with it.
    ShellController shell(m_services);
    if (wide)
        shell.openFromRail(ShellController::Settings, ShellController::Health);
    else
        shell.openSecurityHealth();
}

void SettingsController::openThemeChoice()
{
    // Marks the page as opened from settings, which gives it the back arrow instead of the
    // first-use step.
    m_services.navigator->push(QStringLiteral("ColorThemeChoosePage"), {{QStringLiteral("fromSettings"), true}});
}

void SettingsController::openSupportLink(SupportLink link)
{
    const BuildConfig &config = BuildConfig::instance();
    // The last address serves for every value other than the two named.
    const QString address = link == PayPal ? config.donationPaypalUrl
        : link == KoFi                     ? config.donationKofiUrl
                                           : config.donationBuyMeACoffeeUrl;
    const QUrl url(address, QUrl::StrictMode);
    // The opener runs only for a valid, non-empty address; an unusable address and an opener that
    // reports failure end in the same notice.
    if (!url.isValid() || url.isEmpty() || !m_openUrl(url))
        m_services.notices->show(QStringLiteral("Impossibile aprire il link."));
}
