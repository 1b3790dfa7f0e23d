/*
 * Runs the two export dialogs, encrypted backup and plain CSV, from opening to the written file.
 * open() resets the state for a kind, the checks on passwords or the typed word gate writeBackup()
 * and writeCsv(), and both end in the coroutine write(). That fetches the stored rows, hands
 * decryption and file writing to a worker, and then closes the dialog or leaves it open with an
 * error. m_kind says which dialog is open, and m_busy blocks reopening, closing and a second write
 * meanwhile.
 */
#include "app/data/export_controller.h"

#include "app/data/open_data_dialogs.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_exceptions.h"
#include "backend/supabase/supa_base.h"
#include "core/async/next_emission.h"
#include "core/async/run_on_worker.h"
#include "core/errors/failure_info.h"
#include "core/io/backup_file.h"
#include "core/io/csv_export.h"
#include "core/vault/decrypt_passwords.h"
#include "platform/owner_only_file.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace {

// Decrypts the vault's rows, writes the export's bytes and the file; the number of
// entries written. Every step holds plain secrets or derives keys: off the window's thread.
qsizetype writeExport(const QList<Passwords> &stored, const QString &masterPassword, const QByteArray &salt,
    const QString &path, const std::optional<QString> &backupPassword, int iterations)
{
    // Decrypting and encoding both finish before the target is touched, so a failure in either
    // leaves an existing file as it was.
    const QList<Passwords> plain = decryptPasswords(stored, masterPassword, salt);
    // An absent backup password selects the plain CSV, which is what writeCsv() passes.
    const QByteArray bytes
        = backupPassword ? backup_file::write(plain, *backupPassword, iterations) : csv_export::write(plain);
    writeOwnerOnlyFile(path, bytes);
    return plain.size();
}

} // namespace

ExportController::ExportController(QObject *parent)
    : ExportController(AppServices::current(), parent)
{ }

ExportController::ExportController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // The dialog holds the typed backup password: a lock closes it (a write under way
    // finishes with its own copies).
    connect(m_services.masterPassword, &MasterPasswordNotifier::locked, this, &ExportController::close);
    // Reports this dialog as open while its kind is not None; DataCommandInbox consults the same
    // registry before presenting a command.
    OpenDataDialogs::instance().follow(this, [](const ExportController &dialog) { return dialog.kind() != None; });
}

// Shared start of both dialogs. It refuses with a notice while the vault is locked or has no salt,
// and silently while a write is running, so that write's kind and target stay untouched.
bool ExportController::open(Kind kind, const QUrl &target)
{
    if (!m_services.masterPassword->unlocked() || !m_services.salt->hasSalt()) {
        m_services.notices->show(QStringLiteral("Sblocca il vault prima di esportarlo."), 4000);
        return false;
    }
    if (m_busy)
        return false;
    m_kind = kind;
    m_targetFile = target;
    m_passwordError.clear();
    m_confirmationError.clear();
    m_error.clear();
    // The confirmation word must be typed anew for each opening.
    m_csvConfirmed = false;
    emit changed();
    return true;
}

void ExportController::openBackupExport(const QUrl &target)
{
    open(Backup, target);
}

void ExportController::openCsvExport(const QUrl &target)
{
    open(Csv, target);
}

// Reports one problem at a time: with "abc" twice or "abc" and "abd" only the length error shows,
// since the confirmation is compared once the password has at least 8 characters.
bool ExportController::checkBackupPasswords(const QString &password, const QString &confirmation)
{
    m_passwordError = password.size() < minBackupPasswordLength
        ? QStringLiteral("Almeno %1 caratteri.").arg(minBackupPasswordLength)
        : QString();
    m_confirmationError = m_passwordError.isEmpty() && confirmation != password
        ? QStringLiteral("Le due password non coincidono.")
        : QString();
    emit changed();
    return m_passwordError.isEmpty() && m_confirmationError.isEmpty();
}

void ExportController::setTypedWord(const QString &word)
{
    // The match is exact, so "esporta" or a trailing space does not count, and editing the word
    // afterwards withdraws the confirmation.
    const bool confirmed = word == confirmationWord();
    if (confirmed == m_csvConfirmed)
        return;
    m_csvConfirmed = confirmed;
    emit changed();
}

void ExportController::writeBackup(const QUrl &file, const QString &password, const QString &confirmation)
{
    // The passwords are checked again because they arrive anew with this call, whatever an earlier
    // checkBackupPasswords() said.
    if (m_kind != Backup || m_busy || !checkBackupPasswords(password, confirmation))
        return;
    (void)write(file.toLocalFile(), password);
}

void ExportController::writeCsv(const QUrl &file)
{
    if (m_kind != Csv || m_busy || !m_csvConfirmed)
        return;
    (void)write(file.toLocalFile(), std::nullopt);
}

void ExportController::close()
{
    // A running write keeps its dialog open, even when a lock asks for closing; write() closes it
    // on success.
    if (m_busy || m_kind == None)
        return;
    m_kind = None;
    m_csvConfirmed = false;
    emit changed();
}

QCoro::Task<void> ExportController::write(QString path, std::optional<QString> backupPassword)
{
    // The controller may be destroyed while the coroutine waits, so after each wait members are
    // used only if this pointer is still set.
    const QPointer<ExportController> alive(this);
    // toLocalFile() gives an empty path for a URL that is not a local file.
    if (path.isEmpty()) {
        m_error = QStringLiteral("Scegli un file su questo computer.");
        emit changed();
        co_return;
    }
    // Checked again because time has passed since open(), and the two dereferences below need both
    // values present.
    if (!m_services.masterPassword->unlocked() || !m_services.salt->hasSalt()) {
        m_error = QStringLiteral("Sblocca il vault prima di esportarlo.");
        emit changed();
        co_return;
    }
    // This export's own copies: a lock while it runs does not pull them from under it.
    const QString masterPassword = *m_services.masterPassword->masterPassword();
    const QByteArray salt = *m_services.salt->salt();
    const int iterations = m_backupIterations;
    // Set before the first wait, so a second call finds the export busy and settled() called right
    // after the start does wait.
    m_busy = true;
    m_error.clear();
    emit changed();
    std::optional<qsizetype> written;
    try {
        // Named: a temporary's lifetime across the wait is not to be trusted with GCC 12.
        SupaBase supaBase(*m_services.backend);
        const QList<Passwords> stored = co_await supaBase.allPasswords();
        QFuture<qsizetype> writing = runOnWorker([stored, masterPassword, salt, path, backupPassword, iterations] {
            return writeExport(stored, masterPassword, salt, path, backupPassword, iterations);
        });
        written = co_await writing;
    } catch (...) {
        if (!alive)
            co_return;
        // written stays empty after a failure, so the code below ends the busy state but leaves
        // the dialog open with this message.
        m_error = QStringLiteral("Esportazione non riuscita: ") + failureSentence(std::current_exception());
    }
    if (!alive)
        co_return;
    m_busy = false;
    if (written) {
        m_services.notices->show(
            QStringLiteral("Voci esportate: %1, in %2.")
                .arg(QLocale(QLocale::Italian).toString(qint64(*written)), QFileInfo(path).fileName()),
            4000);
        m_kind = None;
        m_csvConfirmed = false;
    }
    emit changed();
    // Emitted after m_busy is cleared, so whoever settled() wakes sees the finished state.
    emit settledNow();
}

QCoro::Task<void> ExportController::settled()
{
    // Returns at once when nothing is running, since no settledNow would come to end the wait.
    if (m_busy)
        co_await nextEmission(this, &ExportController::settledNow);
}
