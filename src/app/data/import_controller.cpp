/*
 * Drives an import from a chosen file to a final report, as a chain of stages held in m_stage.
 * openFile loads the bytes once; readAndPlan parses them on a worker (readBackup does so for a
 * backup, once its password is given), and both hand the entries to planEntries, which compares
 * them with the vault and fills m_plan for the preview. startImport then lets run store that plan
 * and keep the report. Each reading carries a number, and its plan is dropped when m_readings has
 * moved on meanwhile. m_busy counts the coroutines still at work, so that settled can wait for
 * them.
 */
#include "app/data/import_controller.h"

#include "app/data/open_data_dialogs.h"
#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_exceptions.h"
#include "core/async/next_emission.h"
#include "core/async/run_on_worker.h"
#include "core/errors/failure_info.h"
#include "core/errors/system_error_text.h"
#include "core/io/backup_file.h"
#include "core/io/import_error.h"
#include "core/io/import_file.h"
#include "core/vault/notes_glance.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QVariantMap>

namespace {

// The larger of the two readers' limits: each refuses a file past its own.
constexpr qsizetype maxFileBytes = backup_file::maxFileBytes;

// A file read on a worker: the entries, or the header when the user still has to say
// which column is what, and the reader's refusal.
struct ReadResult
{
    // Empty when the reader refused the file; error then holds the reason.
    std::optional<ImportedFile> file;
    QStringList header;
    QString error;
    std::optional<ImportFormat> recognised; // what the header or shape shows, even when a row is broken
    GenericColumns columns; // the columns a generic reading took (guessed when none were chosen)
};

// Runs off the controller's thread, so it works only on what it is handed and returns all it found
// in one value. A refusal comes back as text instead of an exception: that way the header and the
// recognised format reach the dialog even when no entry could be read, and the user can still
// correct the format or the mapping.
ReadResult readOnWorker(
    const QByteArray &bytes, std::optional<ImportFormat> chosen, const GenericColumns &columns, bool wantHeader)
{
    ReadResult result;
    if (wantHeader) {
        try {
            result.header = import_file::csvHeader(bytes);
        } catch (const ImportError &) {
            // Not a CSV at all: the reading below says why.
        }
    }
    result.recognised = import_format::recogniseFile(bytes);
    result.columns = columns;
    // A CSV of no known layout is read on the columns its names suggest, for the user to
    // check and change.
    if (!chosen && !result.recognised && !result.header.isEmpty()) {
        // Guessing happens only while no column has been chosen, so a mapping the user has already
        // touched is not overwritten.
        chosen = ImportFormat::Generic;
        if (columns == GenericColumns {})
            result.columns = csv_import::guessColumns(result.header);
    }
    try {
        result.file = import_file::read(bytes, chosen, result.columns);
    } catch (const ImportError &refused) {
        result.error = refused.message();
    }
    return result;
}

// "2.000": counts the user reads carry the Italian thousands separator.
QString count(qsizetype number)
{
    return QLocale(QLocale::Italian).toString(qint64(number));
}

// The ellipsis counts towards the limit: with maxChars 60, a line of 75 characters becomes its
// first 59 plus "…".
QString firstLine(const QString &text, qsizetype maxChars)
{
    QString line = text.section(u'\n', 0, 0).trimmed();
    if (line.size() > maxChars)
        line = line.left(maxChars - 1) + u'…';
    return line;
}

} // namespace

ImportController::ImportController(QObject *parent)
    : ImportController(AppServices::current(), parent)
{ }

ImportController::ImportController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // The preview holds plain entries: a lock takes them with the dialog. A run goes on
    // with its own copies and only reports counts.
    connect(m_services.masterPassword, &MasterPasswordNotifier::locked, this, &ImportController::close);
    OpenDataDialogs::instance().follow(this, [](const ImportController &dialog) { return dialog.opened(); });
}

QStringList ImportController::formatLabels() const
{
    QStringList labels;
    for (const ImportFormat format : import_format::all())
        labels << import_format::label(format);
    return labels;
}

int ImportController::formatIndex() const
{
    // -1 selects no row in the format picker, since a backup is none of the listed formats.
    return m_backup ? -1 : int(import_format::all().indexOf(m_format));
}

QStringList ImportController::columnChoices() const
{
    // The extra first choice shifts the header by one: choice 0 is no column, choice 1 is header
    // column 0. mapping and chooseColumn convert between the two countings.
    return QStringList {QStringLiteral("(nessuna)")} + m_header;
}

QList<int> ImportController::mapping() const
{
    // Same order as the Field enum. A column stored as -1 (none) becomes choice 0, and header
    // column 2 becomes choice 3.
    return {m_columns.provider + 1, m_columns.username + 1, m_columns.password + 1, m_columns.notes + 1,
        m_columns.category + 1};
}

QString ImportController::previewSummary() const
{
    // With nothing to add and no duplicates the file had no entries; with duplicates alone the
    // text goes on, for example "Nessuna voce nuova da aggiungere." followed by the sentence on
    // the 3 already stored.
    if (m_plan.toAdd.isEmpty() && m_plan.duplicates == 0)
        return QStringLiteral("Il file non contiene voci da importare.");
    QString summary;
    if (m_plan.toAdd.isEmpty())
        summary = QStringLiteral("Nessuna voce nuova da aggiungere.");
    else if (m_plan.toAdd.size() == 1)
        summary = QStringLiteral("Verrà aggiunta 1 voce.");
    else
        summary = QStringLiteral("Verranno aggiunte %1 voci.").arg(count(m_plan.toAdd.size()));
    if (m_plan.duplicates == 1)
        summary
            += QStringLiteral(" 1 voce è già nel vault (stesso provider, username e password): non verrà duplicata.");
    else if (m_plan.duplicates > 1)
        summary += QStringLiteral(" %1 voci sono già nel vault (stesso provider, username e password): non verranno "
                                  "duplicate.")
                       .arg(count(m_plan.duplicates));
    return summary;
}

QString ImportController::droppedColumnsWarning() const
{
    if (m_droppedColumns.isEmpty() || m_stage != Preview)
        return {};
    QStringList quoted;
    for (const QString &name : m_droppedColumns)
        quoted.append(QStringLiteral("“%1”").arg(name));
    if (quoted.size() == 1)
        return QStringLiteral("La colonna %1 del file non verrà importata.").arg(quoted.constFirst());
    // The last name is taken off to be joined with "e": three columns A, B and C read “A”, “B” e
    // “C”. The single-name case has returned above, so at least one name is left to join.
    const QString last = quoted.takeLast();
    return QStringLiteral("Le colonne %1 e %2 del file non verranno importate.")
        .arg(quoted.join(QStringLiteral(", ")), last);
}

// Passes on only whether a password exists, and runs the notes through notesWithoutSecrets before
// shortening them. A plan with fewer than previewRowCount entries simply gives fewer rows.
QVariantList ImportController::previewRows() const
{
    QVariantList rows;
    for (const Passwords &entry : m_plan.toAdd.mid(0, previewRowCount)) {
        rows.append(QVariantMap {
            {QStringLiteral("provider"), entry.provider},
            {QStringLiteral("username"), entry.username},
            {QStringLiteral("category"), entry.category},
            {QStringLiteral("notes"), firstLine(notesWithoutSecrets(entry.notes), 60)},
            {QStringLiteral("hasPassword"), !entry.password.isEmpty()},
        });
    }
    return rows;
}

bool ImportController::resultComplete() const
{
    return m_report && !m_report->cancelled && m_report->error.isEmpty();
}

QString ImportController::resultTitle() const
{
    if (!m_report)
        return {};
    // Cancellation is tested before the error, here and in resultDetail, so that title and detail
    // agree if a report carries both.
    if (m_report->cancelled)
        return QStringLiteral("Importazione annullata");
    if (!m_report->error.isEmpty())
        return QStringLiteral("Importazione interrotta");
    return QStringLiteral("Importazione completata");
}

QString ImportController::resultDetail() const
{
    if (!m_report)
        return {};
    const QString retry = QStringLiteral(
        " Importando di nuovo lo stesso file verranno aggiunte solo le voci mancanti: nessuna viene duplicata.");
    if (m_report->cancelled)
        return QStringLiteral("Voci importate prima dell'annullamento: %1 di %2.")
                   .arg(count(m_report->stored), count(m_report->total))
            + retry;
    if (!m_report->error.isEmpty())
        return QStringLiteral("Voci importate: %1 di %2. Poi l'importazione si è fermata: %3")
                   .arg(count(m_report->stored), count(m_report->total), m_report->error)
            + retry;
    QString detail = QStringLiteral("Voci importate nel vault: %1.").arg(count(m_report->stored));
    // The duplicates come from the plan, not the report, so m_plan has to outlive the run; close
    // is what empties it.
    if (m_plan.duplicates > 0)
        detail += QStringLiteral(" Già presenti e saltate: %1.").arg(count(m_plan.duplicates));
    return detail;
}

// planEntries and run dereference both the master password and the salt, so both must be present
// before either one goes ahead.
bool ImportController::vaultOpen() const
{
    return m_services.masterPassword->unlocked() && m_services.salt->hasSalt();
}

void ImportController::openFile(const QUrl &file, const QString &formatName)
{
    // Checked before anything is reset, so a refused call leaves the dialog as it was.
    if (!vaultOpen()) {
        m_services.notices->show(QStringLiteral("Sblocca il vault prima di importare."), 4000);
        return;
    }
    // A run still reports into this dialog and resultDetail reads its plan, so another file cannot
    // take its place until it ends.
    if (m_stage == Running && m_opened)
        return;
    m_opened = true;
    m_report.reset();
    m_plan = {};
    m_columns = {};
    m_header.clear();
    m_droppedColumns.clear();
    m_error.clear();
    m_backupPasswordError.clear();
    m_backup = false;
    m_chosenFormat.reset();
    m_format = ImportFormat::Generic;
    m_bytes.clear();
    // A URL without the file scheme is used as its text, which lets a plain path such as
    // /tmp/a.csv work as well.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    m_fileName = QFileInfo(path).fileName();

    if (!formatName.isEmpty()) {
        // An unknown name stops here with an error in the preview instead of falling back to
        // recognition.
        m_chosenFormat = import_format::fromName(formatName);
        if (!m_chosenFormat) {
            m_error = QStringLiteral("Formato sconosciuto: %1.").arg(formatName);
            setStage(Preview);
            return;
        }
    }
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Impossibile leggere il file: %1").arg(fileOpenProblem(path));
        setStage(Preview);
        return;
    }
    // The size is checked before readAll, so a file past the limit is not loaded into memory.
    if (input.size() > maxFileBytes) {
        m_error = ImportError::tooLarge(maxFileBytes).message();
        setStage(Preview);
        return;
    }
    // Kept until the dialog closes or another file is opened: a change of format or column, or
    // another try at the backup password, reads these bytes again and not the disk.
    m_bytes = input.readAll();
    if (backup_file::looksLikeBackup(m_bytes)) {
        m_backup = true;
        setStage(BackupPassword);
        return;
    }
    (void)readAndPlan(++m_readings);
}

void ImportController::chooseFormat(int index)
{
    // The index counts in the order of import_format::all(), the same list formatLabels is built
    // from.
    const QList<ImportFormat> formats = import_format::all();
    if (!m_opened || m_backup || m_stage == Running || index < 0 || index >= formats.size())
        return;
    m_chosenFormat = formats.at(index);
    (void)readAndPlan(++m_readings);
}

void ImportController::chooseColumn(int field, int choice)
{
    // choice may equal the header's size because 0 stands for none: a header of 4 columns accepts
    // 0 to 4.
    if (!m_opened || m_format != ImportFormat::Generic || m_stage == Running || choice < 0 || choice > m_header.size())
        return;
    // The order must match the Field enum, since field indexes this table. Field 3 (Notes) with
    // choice 2 sets m_columns.notes to 1; choice 0 sets it to -1.
    int *columns[]
        = {&m_columns.provider, &m_columns.username, &m_columns.password, &m_columns.notes, &m_columns.category};
    if (field < Provider || field > Category)
        return;
    *columns[field] = choice - 1;
    m_chosenFormat = ImportFormat::Generic;
    (void)readAndPlan(++m_readings);
}

void ImportController::openBackup(const QString &password)
{
    if (!m_opened || m_stage != BackupPassword)
        return;
    if (password.isEmpty()) {
        m_backupPasswordError = QStringLiteral("Inserisci la password del backup.");
        emit changed();
        return;
    }
    (void)readBackup(password, ++m_readings);
}

void ImportController::startImport()
{
    // Requiring the Preview stage also keeps a second click from starting another run, as run
    // moves the stage on to Running.
    if (!m_opened || m_stage != Preview || !m_error.isEmpty() || m_plan.toAdd.isEmpty())
        return;
    if (!vaultOpen()) {
        m_services.notices->show(QStringLiteral("Sblocca il vault prima di importare."), 4000);
        return;
    }
    (void)run();
}

void ImportController::cancel()
{
    // Only raises a flag that run's callback reads; the stage stays Running until the report
    // arrives.
    if (m_stage == Running) {
        m_cancelRequested = true;
        emit changed();
        return;
    }
    close();
}

void ImportController::close()
{
    // A run in progress keeps the dialog open, even when a lock asked for the close. Otherwise
    // m_stage keeps its last value after closing, which is why the user's actions test m_opened as
    // well.
    if (!m_opened || m_stage == Running)
        return;
    m_opened = false;
    // A reading still going on belongs to this dialog: its result is dropped.
    ++m_readings;
    // The plain entries go with the dialog.
    m_bytes.clear();
    m_plan = {};
    m_report.reset();
    emit changed();
}

QCoro::Task<void> ImportController::readAndPlan(quint64 reading)
{
    // The controller may be destroyed during any wait below. This pointer lives in the coroutine's
    // own frame, so it can be tested after each co_await before a member is touched.
    const QPointer<ImportController> alive(this);
    ++m_busy;
    m_error.clear();
    m_plan = {};
    setStage(Reading);
    // The header is read along for a file the user may have to map by hand.
    const bool wantHeader = m_header.isEmpty() && (!m_chosenFormat || *m_chosenFormat == ImportFormat::Generic);
    QFuture<ReadResult> reader
        = runOnWorker([bytes = m_bytes, chosen = m_chosenFormat, columns = m_columns, wantHeader] {
              return readOnWorker(bytes, chosen, columns, wantHeader);
          });
    ReadResult result = co_await reader;
    if (!alive)
        co_return;
    // If the user picks a format while reading 3 is under way, m_readings becomes 4 and the result
    // of 3 is ignored here. finishWork still runs for it, so m_busy goes from 2 to 1 and reaches 0
    // when reading 4 ends.
    if (reading == m_readings) {
        // When the header was not asked for, the result's is empty and would wipe the column
        // choices.
        if (wantHeader)
            m_header = result.header;
        // These may be guessed columns: storing them makes mapping show the guess, and the user's
        // next change starts from it.
        m_columns = result.columns;
        m_droppedColumns.clear();
        if (result.file) {
            m_format = result.file->format;
            m_droppedColumns = result.file->droppedColumns;
            co_await planEntries(std::move(result.file->entries), reading);
            if (!alive)
                co_return;
        } else {
            // A known header opens in its format even when a row further down is broken;
            // a file of no known layout on the generic mapping, the user's to fill in.
            m_format = m_chosenFormat.value_or(result.recognised.value_or(ImportFormat::Generic));
            m_error = result.error;
            setStage(Preview);
        }
    }
    finishWork();
}

QCoro::Task<void> ImportController::readBackup(QString password, quint64 reading)
{
    const QPointer<ImportController> alive(this);
    ++m_busy;
    m_backupPasswordError.clear();
    setStage(Reading);
    // The key derivation takes a noticeable moment: on a worker.
    QFuture<QList<Passwords>> reader
        = runOnWorker([bytes = m_bytes, password] { return backup_file::read(bytes, password); });
    // Stays empty on a refusal, which tells a rejected password or file from a backup that opened
    // with no entries.
    std::optional<QList<Passwords>> entries;
    try {
        entries = co_await reader;
    } catch (const ImportError &refused) {
        if (!alive)
            co_return;
        m_backupPasswordError = refused.message();
    }
    if (!alive)
        co_return;
    if (reading == m_readings) {
        if (entries) {
            co_await planEntries(std::move(*entries), reading);
            if (!alive)
                co_return;
        } else {
            // Back to the password prompt with m_backupPasswordError set; the bytes are still held
            // for another try.
            setStage(BackupPassword);
        }
    }
    finishWork();
}

QCoro::Task<void> ImportController::planEntries(QList<Passwords> entries, quint64 reading)
{
    const QPointer<ImportController> alive(this);
    if (!vaultOpen()) {
        m_error = QStringLiteral("Sblocca il vault prima di importare.");
        setStage(Preview);
        co_return;
    }
    // Copied before the wait below, during which the vault may be locked.
    const QString masterPassword = *m_services.masterPassword->masterPassword();
    const QByteArray salt = *m_services.salt->salt();
    std::optional<ImportPlan> plan;
    // The failure is gathered in a local, because m_error may only be written once the controller
    // is known to exist and the reading to be current.
    QString error;
    try {
        // Named: a temporary's lifetime across the wait is not to be trusted with GCC 12.
        VaultImport import {SupaBase(*m_services.backend)};
        plan = co_await import.plan(std::move(entries), masterPassword, salt);
    } catch (...) {
        error = QStringLiteral("Impossibile leggere il vault: ") + failureSentence(std::current_exception());
    }
    if (!alive || reading != m_readings)
        co_return;
    if (plan)
        m_plan = std::move(*plan);
    // Empty after a successful plan, which is what lets startImport proceed.
    m_error = error;
    setStage(Preview);
}

QCoro::Task<void> ImportController::run()
{
    const QPointer<ImportController> alive(this);
    // This run's own copies: a lock while it runs does not pull them from under it.
    const QString masterPassword = *m_services.masterPassword->masterPassword();
    const QByteArray salt = *m_services.salt->salt();
    ++m_busy;
    // Progress is set before the stage changes, so the bar first appears at 0 of the planned
    // number and not with an earlier run's figures.
    m_stored = 0;
    m_total = int(m_plan.toAdd.size());
    m_cancelRequested = false;
    setStage(Running);
    // Named: GCC 12 destroys a lambda written inside a co_await expression twice.
    const std::function<void(int, int)> onProgress = [this, alive](int stored, int total) {
        if (!alive)
            return;
        m_stored = stored;
        m_total = total;
        emit changed();
    };
    // Answers yes when the controller is gone, which asks the run to stop; testing alive first
    // also avoids reading a member of a destroyed object.
    const std::function<bool()> cancelRequested = [this, alive] { return !alive || m_cancelRequested; };
    VaultImport import {SupaBase(*m_services.backend)};
    ImportReport report = co_await import.run(m_plan.toAdd, masterPassword, salt, onProgress, cancelRequested);
    if (!alive)
        co_return;
    m_report = std::move(report);
    m_cancelRequested = false;
    // The report is stored before this and finishWork comes after, so whoever waits on settled
    // finds the Finished stage with its report.
    setStage(Finished);
    finishWork();
}

// Nearly all properties share the one changed signal, so callers fill in the error, plan or report
// first and set the stage last.
void ImportController::setStage(Stage stage)
{
    m_stage = stage;
    emit changed();
}

void ImportController::finishWork()
{
    // Pairs with the ++m_busy at the start of readAndPlan, readBackup and run. With overlapping
    // work, only the last to end emits the signal.
    if (--m_busy == 0)
        emit settledNow();
}

QCoro::Task<void> ImportController::settled()
{
    // Loops because new work may have begun by the time the waiter resumes; with nothing going on
    // it completes at once, as no signal would come.
    while (m_busy > 0)
        co_await nextEmission(this, &ImportController::settledNow);
}
