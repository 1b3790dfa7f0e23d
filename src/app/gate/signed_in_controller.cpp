#include "app/gate/signed_in_controller.h"

#include "app/shell/startup_trace.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "app/unlock/key_warm_up.h"
#include "app/unlock/vault_probe.h"
#include "backend/supabase/record_streams.h"
#include "backend/supabase/supa_base.h"
#include "core/errors/error_messages.h"
#include "core/logging/log_categories.h"

#include <QJSEngine>
#include <QTimer>

SignedInController::SignedInController(QString userId, const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_userId(std::move(userId))
    , m_services(services)
{
    StartupTrace::mark("signed-in");
    m_startupProbe = new VaultProbe(*m_services.backend, this);
    // Handed to QML by takeStartupProbe(); this controller keeps it.
    QJSEngine::setObjectOwnership(m_startupProbe, QJSEngine::CppOwnership);
    m_preferences = SupaBase(*m_services.backend).getUser();
    connect(m_preferences.get(), &UserStream::userChanged, this, [this](const std::optional<Users> &user) {
        if (!m_delivered)
            StartupTrace::mark("preferences");
        m_delivered = true;
        m_user = user;
        m_streamError.reset();
        // Should the row ever go away again, provisioning may start once more.
        if (user)
            m_provisioningStarted = false;
        evaluate();
    });
    connect(m_preferences.get(), &UserStream::error, this, [this](const QString &text) {
        m_delivered = true;
        m_streamError = text;
        evaluate();
    });
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &SignedInController::evaluate);
    connect(m_services.salt, &SaltNotifier::changed, this, &SignedInController::evaluate);

    if (!m_services.salt->isLoaded()) {
        SaltNotifier *salt = m_services.salt;
        QTimer::singleShot(0, this, [salt] { (void)salt->reload(); });
    }
    evaluate();
}

SignedInController::~SignedInController() = default;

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

QString SignedInController::waitText() const
{
    return m_step == WarmingKeys ? QStringLiteral("Derivazione della chiave in corso…") : QString();
}

QByteArray SignedInController::salt() const
{
    return m_services.salt->salt().value_or(QByteArray());
}

void SignedInController::setProvisioningError(const std::optional<QString> &error)
{
    m_provisioningError = error;
    evaluate();
}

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
    return m_warmUp && m_warmUp->settled() ? Unlocked : WarmingKeys;
}

void SignedInController::followWarmUp(std::shared_ptr<KeyWarmUp> warmUp)
{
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
    if (step == WarmingKeys || step == Unlocked) {
        // The warm-up of this password and salt, shared with whoever else asked for it.
        followWarmUp(warmUpFor(*m_services.masterPassword, *m_services.salt->salt()));
        step = decideStep();
    }
    QString message;
    switch (step) {
    case PreferencesUnreadable:
        message = QStringLiteral("Non riusciamo a leggere le tue preferenze.\n")
            + error_messages::shownFailureText(*m_streamError);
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
    if (view() != Loading && view() != Unlock)
        m_startupProbe = nullptr;
    m_message = message;
    emit changed();
}

void SignedInController::retry()
{
    if (m_step == ProvisioningFailed)
        emit provisioningNeeded();
    else if (m_step == PreferencesUnreadable || m_step == SaltMissing)
        (void)m_services.salt->reload();
}
