/*
 * Runs the unlock panel's typed check and its biometric prompt as separate coroutines, each with
 * its own busy flag and both reporting through stateChanged. They are started without being
 * awaited, so each holds a QPointer to the panel and tests it after its co_await, before touching
 * a member again. A successful unlock is not returned to the panel; it shows in the
 * MasterPasswordNotifier, whose changes are passed on from the constructor.
 */
#include "app/tray/compact_unlock_controller.h"

#include "app/shell/failure_log.h"
#include "app/state/master_password_notifier.h"
#include "app/unlock/unlock_steps.h"
#include "core/async/next_emission.h"
#include "core/crypto/secure_memory.h"

#include <QPointer>

CompactUnlockController::CompactUnlockController(QObject *parent)
    : CompactUnlockController(AppServices::current(), parent)
{ }

CompactUnlockController::CompactUnlockController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // biometricOffered() reads the notifier, so its changes must also refresh the panel's
    // properties.
    connect(m_services.masterPassword, &MasterPasswordNotifier::changed, this, &CompactUnlockController::stateChanged);
}

CompactUnlockController::~CompactUnlockController()
{
    // The typed password goes with the panel.
    wipeText(m_password);
}

QString CompactUnlockController::biometricLabel()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Sblocca con Windows Hello");
#else
    return QStringLiteral("Sblocca con la biometria");
#endif
}

void CompactUnlockController::setSalt(const QByteArray &salt)
{
    if (salt == m_salt)
        return;
    m_salt = salt;
    emit saltChanged();
}

void CompactUnlockController::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    m_error.clear();
    emit passwordChanged();
    emit stateChanged();
}

bool CompactUnlockController::biometricOffered() const
{
    return m_services.biometric && m_services.masterPassword->biometricEnabled();
}

void CompactUnlockController::start()
{
    if (m_started)
        return;
    m_started = true;
    (void)runStart();
}

QCoro::Task<void> CompactUnlockController::started()
{
    // Waits only while a start is under way. Before start() or after it has settled there may be
    // no signal to come, and waiting would not end.
    if (m_started && !m_startSettled)
        co_await nextEmission(this, &CompactUnlockController::startSettled);
}

QCoro::Task<void> CompactUnlockController::runStart()
{
    QPointer<CompactUnlockController> self(this);
    bool stored = false;
    // The store is asked only when the prompt could be offered; a failed read is logged and counts
    // as no stored copy.
    if (biometricOffered()) {
        try {
            stored = co_await m_services.masterPassword->hasStoredMasterPassword();
        } catch (const std::exception &error) {
            logFailure("Archivio sicuro non leggibile", error);
        }
    }
    if (!self)
        co_return;
    if (stored)
        unlockWithBiometrics();
    // Set after the prompt has been started, so whoever awaits started() resumes with that
    // decision already carried out.
    m_startSettled = true;
    emit startSettled();
}

void CompactUnlockController::submit()
{
    if (m_submitting)
        return;
    (void)runSubmit();
}

QCoro::Task<void> CompactUnlockController::runSubmit()
{
    QPointer<CompactUnlockController> self(this);
    m_submitting = true;
    m_error.clear();
    emit stateChanged();
    // The check works on its own copies, because the panel's fields can change while it runs.
    QString password = m_password;
    QByteArray salt = m_salt;
    const std::optional<QString> refused = co_await verifyTypedMasterPassword(
        *m_services.backend, *m_services.masterPassword, std::move(password), std::move(salt));
    if (!self)
        co_return;
    m_submitting = false;
    // No value means the password was accepted, which leaves the message empty.
    m_error = refused.value_or(QString());
    emit stateChanged();
}

void CompactUnlockController::unlockWithBiometrics()
{
    // The flag is shared by the automatic prompt and the button, so a second prompt cannot open
    // over the first.
    if (m_biometricBusy || !m_services.biometric)
        return;
    (void)runBiometricUnlock();
}

QCoro::Task<void> CompactUnlockController::runBiometricUnlock()
{
    QPointer<CompactUnlockController> self(this);
    m_biometricBusy = true;
    m_error.clear();
    emit stateChanged();
    co_await unlockWithStoredCopy(*m_services.biometric, *m_services.masterPassword);
    if (!self)
        co_return;
    m_biometricBusy = false;
    emit stateChanged();
}
