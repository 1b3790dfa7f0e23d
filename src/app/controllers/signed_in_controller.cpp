/*
 * Turns the preferences stream, the salt, the lock state and the gate's provisioning state into
 * one row number. Each source's signal leads to evaluate(), which has decideRow() pick the row,
 * builds its message, stores both and emits changed(). In row 4 it also schedules provisioning on
 * the gate, whose provisioningChanged signal leads back here.
 */
#include "app/controllers/signed_in_controller.h"

#include "app/controllers/auth_gate_controller.h"
#include "app/controllers/warm_up_memo.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/supabase/record_streams.h"
#include "backend/supabase/supa_base.h"
#include "core/logging/log_categories.h"

#include <QTimer>

SignedInController::SignedInController(
    QString userId, const AppServices &services, AuthGateController *gate, QObject *parent)
    : QObject(parent)
    , m_userId(std::move(userId))
    , m_services(services)
    , m_gate(gate)
{
    m_preferences = SupaBase(*m_services.backend).getUser();
    connect(m_preferences.get(), &UserStream::userChanged, this, [this](const std::optional<Users> &user) {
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
    connect(gate, &AuthGateController::provisioningChanged, this, &SignedInController::evaluate);

    if (!m_services.salt->isLoaded()) {
        SaltNotifier *salt = m_services.salt;
        // Deferred to the event loop, so the reload does not start inside the constructor; with
        // this as context, it is skipped if the controller is destroyed first.
        QTimer::singleShot(0, this, [salt] { (void)salt->reload(); });
    }
    evaluate();
}

SignedInController::~SignedInController() = default;

SignedInController::View SignedInController::view() const
{
    switch (m_row) {
    case 2:
    case 3:
    case 6:
        return Message;
    case 7:
        return Unlock;
    case 9:
        return Vault;
    default:
        // Rows 1, 4, 5 and 8 are waits and share the loading view.
        return Loading;
    }
}

QByteArray SignedInController::salt() const
{
    return m_services.salt->salt().value_or(QByteArray());
}

int SignedInController::decideRow()
{
    // The order of these tests matters: each return guarantees what later ones rely on. A stream
    // error, for example, wins over a user delivered earlier, because m_user is kept when an error
    // arrives.
    if (!m_delivered)
        return 1;
    if (m_streamError)
        return 2;
    if (!m_user)
        return m_gate && m_gate->provisioningError() ? 3 : 4;
    if (!m_services.salt->isLoaded() || !m_services.masterPassword->isLoaded())
        return 5;
    if (!m_services.salt->salt())
        return 6;
    if (!m_services.masterPassword->unlocked())
        return 7;
    // The returns above prove that a salt exists and the password is unlocked. The warm-up is
    // stored before settled() is read, so one that has already finished gives row 9 without
    // passing through 8.
    followWarmUp(warmUpFor(*m_services.masterPassword, *m_services.salt->salt()));
    return m_warmUp->settled() ? 9 : 8;
}

void SignedInController::followWarmUp(std::shared_ptr<KeyWarmUp> warmUp)
{
    if (warmUp == m_warmUp)
        return;
    // Without this, a warm-up for an earlier password or salt that is still shared elsewhere would
    // keep triggering evaluate().
    if (m_warmUp)
        disconnect(m_warmUp.get(), nullptr, this, nullptr);
    m_warmUp = std::move(warmUp);
    connect(m_warmUp.get(), &KeyWarmUp::settledNow, this, &SignedInController::evaluate);
}

void SignedInController::evaluate()
{
    const int row = decideRow();
    QString message;
    switch (row) {
    case 2:
        message = QStringLiteral("Non riusciamo a leggere le tue preferenze.\n") + *m_streamError;
        // m_row and m_message still hold the previous result here, so an unchanged error is logged
        // once, however often evaluate() runs.
        if (m_row != 2 || message != m_message)
            qCDebug(lcApp).noquote() << QStringLiteral("Preferenze non leggibili: ") + *m_streamError;
        break;
    case 3:
        message = QStringLiteral("Non riusciamo a completare la configurazione del tuo account.\n")
            + m_gate->provisioningErrorText();
        break;
    case 4:
        // Right after this frame, and once: the new row then arrives on the stream, and a
        // failure shows its message with a retry.
        if (!m_provisioningStarted && m_gate) {
            m_provisioningStarted = true;
            QTimer::singleShot(0, m_gate, &AuthGateController::provisionPreferences);
        }
        break;
    case 6:
        message = QStringLiteral("Non riusciamo a recuperare la chiave del tuo account.");
        break;
    default:
        break;
    }
    m_row = row;
    m_message = message;
    emit changed();
}

void SignedInController::retry()
{
    if (m_row == 3) {
        if (m_gate)
            m_gate->provisionPreferences();
    } else if (m_row == 2 || m_row == 6) {
        (void)m_services.salt->reload();
    }
}
