/*
 * Drives the vault upgrade dialog as a state machine. open() starts count(), which leads to
 * NothingToDo, Pending or Failed; from Pending, runMigration() starts run(), which leads through
 * Running to Finished or Failed. Stage changes go through setStage(), whose changed() signal
 * refreshes all the texts, since these are computed on demand from the stage, the counters and the
 * report. m_busy and settledNow let settled() wait for the coroutine in progress.
 */
#include "app/settings/vault_migration_controller.h"

#include "app/shell/navigator.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_exceptions.h"
#include "core/async/next_emission.h"
#include "core/crypto/encryption_helper.h"
#include "core/errors/failure_info.h"

#include <QCoroFuture>
#include <QPointer>

VaultMigrationController::VaultMigrationController(QObject *parent)
    : VaultMigrationController(AppServices::current(), parent)
{ }

VaultMigrationController::VaultMigrationController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{ }

QString VaultMigrationController::message() const
{
    switch (m_stage) {
    case Counting:
        return QStringLiteral("Controllo del vault…");
    case NothingToDo:
        return QStringLiteral("Tutti i record usano già la cifratura corrente. Non c'è nulla da fare.");
    case Pending:
        return QStringLiteral("%1 record usano una cifratura più vecchia.").arg(m_pendingCount);
    case Running:
        return QStringLiteral("Riscrittura in corso… %1 di %2").arg(m_done).arg(m_total);
    case Finished:
        // m_report has a value whenever the stage is Finished: run() stores it before
        // setStage(Finished), and open() clears it just before moving to Counting, with no signal
        // in between. Keep that order, or this would read an empty optional.
        return m_report->failures.isEmpty() ? QStringLiteral("Vault aggiornato.")
                                            : QStringLiteral("Aggiornamento parziale.");
    case Failed:
        return m_error;
    }
    return {};
}

QString VaultMigrationController::detail() const
{
    switch (m_stage) {
    case Pending:
        return QStringLiteral(
            "Verranno riletti e riscritti con la protezione attuale (600000 iterazioni). Ogni record viene verificato "
            "prima di essere salvato, e uno che non passa la verifica viene lasciato com'è: nessun dato viene "
            "cancellato.");
    case Running:
        return QStringLiteral("Non chiudere l'app finché non è finito.");
    case Finished:
        return QStringLiteral("%1 record riscritti, %2 già aggiornati, su %3.")
            .arg(m_report->migrated)
            .arg(m_report->alreadyCurrent)
            .arg(m_report->total);
    default:
        return {};
    }
}

QString VaultMigrationController::failureNote() const
{
    if (m_stage != Finished || m_report->failures.isEmpty())
        return {};
    return QStringLiteral("%1 record non aggiornati. Sono rimasti invariati e restano leggibili: puoi riprovare, "
                          "l'operazione riprende da dove si è fermata.")
        .arg(m_report->failures.size());
}

QStringList VaultMigrationController::failureLines() const
{
    QStringList lines;
    if (m_stage != Finished)
        return lines;
    for (auto it = m_report->failures.cbegin(); it != m_report->failures.cend(); ++it)
        lines << QStringLiteral("Record #%1: %2").arg(it.key()).arg(it.value());
    return lines;
}

void VaultMigrationController::open()
{
    if (!m_services.masterPassword->unlocked() || !m_services.salt->hasSalt()) {
        m_services.notices->show(QStringLiteral("Sblocca il vault prima di aggiornarlo."), 4000);
        return;
    }
    if (m_opened)
        return;
    m_opened = true;
    // Stamps this opening. If the dialog is closed and reopened while the first count is waiting,
    // that count holds 1 and m_openings is 2, so its late result is dropped.
    ++m_openings;
    m_report.reset();
    m_error.clear();
    m_done = m_total = 0;
    setStage(Counting);
    (void)count();
}

void VaultMigrationController::close()
{
    if (m_stage == Running || !m_opened)
        return;
    // The stage and the results stay as they are; the next open() resets them.
    m_opened = false;
    emit changed();
}

void VaultMigrationController::runMigration()
{
    // Only an open dialog with rows counted can start a run. After Finished or Failed a retry goes
    // through close() and open(), which count again.
    if (m_stage != Pending || !m_opened)
        return;
    (void)run();
}

QCoro::Task<void> VaultMigrationController::count()
{
    const QPointer<VaultMigrationController> alive(this);
    const quint64 opening = m_openings;
    m_busy = true;
    // Stays empty on failure, which keeps a failed count apart from a count of 0.
    std::optional<int> pending;
    QString error;
    try {
        // Named: a temporary's lifetime across the wait is not to be trusted with GCC 12.
        VaultMigration migration {SupaBase(*m_services.backend)};
        pending = co_await migration.pendingCount();
    } catch (...) {
        error = QStringLiteral("Impossibile leggere il vault: ") + failureInfoOf(std::current_exception()).text;
    }
    if (!alive)
        co_return;
    m_busy = false;
    // Applied only to the dialog it was started for.
    if (m_opened && opening == m_openings) {
        if (pending) {
            m_pendingCount = *pending;
            setStage(*pending == 0 ? NothingToDo : Pending);
        } else {
            m_error = error;
            setStage(Failed);
        }
    }
    emit settledNow();
}

QCoro::Task<void> VaultMigrationController::run()
{
    const QPointer<VaultMigrationController> alive(this);
    const std::optional<QString> &held = m_services.masterPassword->masterPassword();
    const std::optional<QByteArray> &salt = m_services.salt->salt();
    // The vault may have been locked since the dialog opened. Returning here leaves the stage at
    // Pending, so the run can be started again after unlocking.
    if (!held || !salt) {
        m_services.notices->show(QStringLiteral("Sblocca il vault prima di aggiornarlo."), 4000);
        co_return;
    }
    // This run's own copies: a lock while it runs does not pull them from under it.
    const QString masterPassword = *held;
    const QByteArray userSalt = *salt;
    m_busy = true;
    m_done = m_total = 0;
    m_error.clear();
    // Running is set before the first wait, so from here on close() is refused and a second
    // runMigration() is ignored.
    setStage(Running);
    try {
        // The 600000- and 210000-iteration keys are derived on a worker first.
        co_await EncryptionHelper::warmUpForFormats(masterPassword, userSalt, true);
        if (!alive)
            co_return;
        VaultMigration migration {SupaBase(*m_services.backend)};
        // Named: GCC 12 destroys a lambda written inside a co_await expression twice.
        const std::function<void(int, int)> onProgress = [this, alive](int done, int total) {
            // The rewrite may report progress after the controller is gone, so the callback holds
            // its own QPointer. With done 3 and total 10 the message ends in "3 di 10".
            if (!alive)
                return;
            m_done = done;
            m_total = total;
            emit changed();
        };
        MigrationReport report = co_await migration.run(masterPassword, onProgress, userSalt);
        if (!alive)
            co_return;
        m_report = std::move(report);
        setStage(Finished);
    } catch (...) {
        if (!alive)
            co_return;
        m_error = QStringLiteral("Aggiornamento non riuscito: ") + failureInfoOf(std::current_exception()).text;
        setStage(Failed);
    }
    // Both outcomes meet here. m_busy drops before settledNow is emitted, and a waiter resumes
    // with the final stage already set.
    m_busy = false;
    emit settledNow();
}

void VaultMigrationController::setStage(Stage stage)
{
    m_stage = stage;
    emit changed();
}

QCoro::Task<void> VaultMigrationController::settled()
{
    // With nothing in progress this completes at once; waiting for a signal that is not coming
    // would hang.
    if (m_busy)
        co_await nextEmission(this, &VaultMigrationController::settledNow);
}
