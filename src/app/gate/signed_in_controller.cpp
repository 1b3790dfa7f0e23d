/*
 * Turns several asynchronous sources (the preferences stream, the salt, the master password,
 * provisioning and the key warm-up) into a single step for the screens. Each source stores what it
 * learned and then calls evaluate(), which asks decideStep() for the step, starts the work that
 * step needs, and emits changed(). Work that finishes later comes back through evaluate(), so the
 * step is never advanced from anywhere else. The constructor starts the probe, the streams and the
 * salt load, then evaluates once to set the initial state.
 */
#include "app/gate/signed_in_controller.h"

#include "app/shell/startup_trace.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/unlock/key_change_steps.h"
#include "app/unlock/key_warm_up.h"
#include "app/unlock/vault_probe.h"
#include "backend/supabase/record_streams.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"
#include "core/logging/log_categories.h"

#include <QJSEngine>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace {
constexpr std::chrono::milliseconds kFollowRowsAfter(400);
} // namespace

SignedInController::SignedInController(QString userId, const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_userId(std::move(userId))
    , m_services(services)
    , m_following(*services.backend, m_userId, services.theme, services.savedAccounts)
{
    StartupTrace::mark("signed-in");
    m_startupProbe = new VaultProbe(*m_services.backend, this);
    // The rows are fetched while the user types the master password (after the unlock, the
    // list has only to decrypt them), but a moment after sign-in: parsing a large vault's
    // answer would hold back the launch's unlock form.
    QTimer::singleShot(
        kFollowRowsAfter, this, [this] { m_vaultRows = SupaBase(*m_services.backend).watchPasswords(); });
    // Handed to QML by takeStartupProbe(); this controller keeps it.
    QJSEngine::setObjectOwnership(m_startupProbe, QJSEngine::CppOwnership);
    m_preferences = SupaBase(*m_services.backend).getUser();
    connect(m_preferences.get(), &UserStream::userChanged, this, [this](const std::optional<Users> &user) {
        if (!m_delivered)
            StartupTrace::mark("preferences");
        m_delivered = true;
        m_user = user;
        // Stays true after the row's first flag is cleared, because greeting() needs to know that
        // the flag was once set.
        m_sawFirstUse = m_sawFirstUse || (user && user->first);
        m_streamError.reset();
        if (user) {
            followSalt(*user);
            m_following.follow(*user);
        }
        // Should the row ever go away again, provisioning may start once more.
        if (user)
            m_provisioningStarted = false;
        evaluate();
    });
    // A row received earlier stays in m_user, but decideStep() tests the error first, so the
    // message shows until the next delivery clears the error.
    connect(m_preferences.get(), &UserStream::error, this, [this](const QString &text) {
        m_delivered = true;
        m_streamError = text;
        evaluate();
    });
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &SignedInController::evaluate);
    connect(m_services.salt, &SaltNotifier::changed, this, &SignedInController::evaluate);

    if (!m_services.salt->isLoaded()) {
        SaltNotifier *salt = m_services.salt;
        // Runs from the event loop, after construction; with this as context, the call is dropped
        // if the controller is destroyed first.
        QTimer::singleShot(0, this, [salt] { (void)salt->reload(); });
    }
    evaluate();
}

SignedInController::~SignedInController() = default;

// Hands the probe out once: the exchange leaves null behind, so a second call gets null. The
// object itself remains a child of this controller.
VaultProbe *SignedInController::takeStartupProbe()
{
    return std::exchange(m_startupProbe, nullptr);
}

SignedInController::View SignedInController::view() const
{
    switch (m_step) {
    case PreferencesUnreadable:
    case ProvisioningFailed:
    case SaltMissing:
        return Message;
    case Locked:
        return Unlock;
    case Unlocked:
        return Vault;
    default:
        return Loading;
    }
}

// While first is still true the answer is "Bentornato"; once a row with first true is followed by
// one with first false, it becomes "Benvenuto".
QString SignedInController::greeting() const
{
    return m_sawFirstUse && !first() ? QStringLiteral("Benvenuto") : QStringLiteral("Bentornato");
}

QString SignedInController::waitText() const
{
    if (m_step != WarmingKeys)
        return {};
    if (m_completingKeyChange && !m_keyChangeProgress.isEmpty())
        return m_keyChangeProgress;
    return QStringLiteral("Derivazione della chiave in corso…");
}

void SignedInController::followSalt(const Users &user)
{
    // With no local salt there is nothing to compare against, so a row that arrives before the
    // salt has loaded cannot lock the vault.
    SaltNotifier &salt = *m_services.salt;
    if (!salt.isLoaded() || !salt.salt())
        return;
    // The row carries the salt as base64 text while the notifier holds raw bytes, so it is decoded
    // before comparing.
    const QByteArray streamed = QByteArray::fromBase64(user.salt.toLatin1());
    if (streamed == *salt.salt() || salt.isExpectedChange(streamed))
        return;
    // The keys this device holds no longer open the vault: lock it, stored copy included,
    // so it asks for the new master password.
    if (m_services.masterPassword->unlocked()) {
        qCInfo(lcApp) << "Master password cambiata su un altro dispositivo: vault bloccato";
        (void)m_services.masterPassword->deleteMasterPassword();
    }
    (void)salt.reload();
}

QCoro::Task<void> SignedInController::completeKeyChange()
{
    // The controller may be destroyed while the coroutine waits, so both the progress callback and
    // the code after the await check this pointer before touching members.
    QPointer<SignedInController> self(this);
    m_completingKeyChange = true;
    KeyChangeDevice device {*m_services.backend, *m_services.masterPassword, *m_services.salt,
        [self](MasterPasswordChange::Phase, qsizetype done, qsizetype total) {
            // A total of zero gives no progress to show, so the general waiting text stays.
            if (!self || total == 0)
                return;
            self->m_keyChangeProgress
                = QStringLiteral("Completamento del cambio della master password… %1 di %2").arg(done).arg(total);
            emit self->changed();
        },
        {}};
    co_await completeInterruptedChange(std::move(device));
    if (!self)
        co_return;
    // Must be cleared before evaluate(): while it is set, decideStep() holds the step at
    // WarmingKeys even if the keys are ready.
    m_completingKeyChange = false;
    m_keyChangeProgress.clear();
    evaluate();
}

QByteArray SignedInController::salt() const
{
    return m_services.salt->salt().value_or(QByteArray());
}

// Clearing the error while there is still no row moves the step from ProvisioningFailed back to
// Provisioning. m_provisioningStarted is still set then, so evaluate() does not send a second
// request.
void SignedInController::setProvisioningError(const std::optional<QString> &error)
{
    m_provisioningError = error;
    evaluate();
}

// The order of the tests is the rule: each one may rely on those above it. WarmingKeys and
// Unlocked are reached only with a row, a loaded salt that has a value, and an unlocked master
// password.
SignedInController::Step SignedInController::decideStep() const
{
    if (!m_delivered)
        return AwaitingPreferences;
    if (m_streamError)
        return PreferencesUnreadable;
    if (!m_user)
        return m_provisioningError ? ProvisioningFailed : Provisioning;
    if (!m_services.salt->isLoaded() || !m_services.masterPassword->isLoaded())
        return LoadingLockState;
    if (!m_services.salt->salt())
        return SaltMissing;
    if (!m_services.masterPassword->unlocked())
        return Locked;
    return m_warmUp && m_warmUp->settled() && !m_completingKeyChange ? Unlocked : WarmingKeys;
}

void SignedInController::followWarmUp(std::shared_ptr<KeyWarmUp> warmUp)
{
    // evaluate() passes the warm-up on each run in these steps, so an unchanged one keeps its
    // single connection. A replaced one is disconnected, so it no longer triggers evaluations.
    if (warmUp == m_warmUp)
        return;
    if (m_warmUp)
        disconnect(m_warmUp.get(), nullptr, this, nullptr);
    m_warmUp = std::move(warmUp);
    connect(m_warmUp.get(), &KeyWarmUp::settledNow, this, &SignedInController::evaluate);
}

void SignedInController::evaluate()
{
    Step step = decideStep();
    // Both steps guarantee that the salt has a value, which the dereference below depends on.
    if (step == WarmingKeys || step == Unlocked) {
        // The warm-up of this password and salt, shared with whoever else asked for it.
        followWarmUp(warmUpFor(*m_services.masterPassword, *m_services.salt->salt()));
        // Beside the warm-up, so an unlock with nothing to complete waits for no request.
        const quint64 unlock = m_services.masterPassword->passwordChanges();
        if (m_keyChangeCheckedFor != unlock && !m_completingKeyChange) {
            // Recorded before the coroutine starts: if it finishes without suspending, it calls
            // evaluate() from inside this call, and that nested run must not start the check
            // again.
            m_keyChangeCheckedFor = unlock;
            (void)completeKeyChange();
        }
        // Decided again because the lines above may have changed the answer: a new warm-up may not
        // be settled, and a running key-change check turns Unlocked into WarmingKeys.
        step = decideStep();
    }
    QString message;
    switch (step) {
    case PreferencesUnreadable:
        message = QStringLiteral("Non riusciamo a leggere le tue preferenze.\n")
            + error_messages::shownFailureText(*m_streamError);
        // Compared with the previous step and message, which are overwritten only further down, so
        // repeated evaluations of the same failure log it once.
        if (m_step != PreferencesUnreadable || message != m_message)
            qCDebug(lcApp).noquote() << QStringLiteral("Preferenze non leggibili: ") + *m_streamError;
        break;
    case ProvisioningFailed:
        message = QStringLiteral("Non riusciamo a completare la configurazione del tuo account.\n")
            + error_messages::shownFailureText(*m_provisioningError);
        break;
    case Provisioning:
        // Right after this frame, and once: the new row then arrives on the stream, and a
        // failure shows its message with a retry.
        if (!m_provisioningStarted) {
            m_provisioningStarted = true;
            QTimer::singleShot(0, this, &SignedInController::provisioningNeeded);
        }
        break;
    case SaltMissing:
        message = QStringLiteral("Non riusciamo a recuperare la chiave del tuo account.");
        break;
    default:
        break;
    }
    m_step = step;
    // view() reads m_step, so this has to follow the assignment. Loading and Unlock keep the
    // probe, since the unlock screen may still come to take it.
    if (view() != Loading && view() != Unlock)
        m_startupProbe = nullptr;
    m_message = message;
    emit changed();
}

void SignedInController::retry()
{
    // Asks directly instead of going through evaluate(), whose m_provisioningStarted guard is
    // still set from the first attempt.
    if (m_step == ProvisioningFailed)
        emit provisioningNeeded();
    else if (m_step == PreferencesUnreadable || m_step == SaltMissing)
        (void)m_services.salt->reload();
}
