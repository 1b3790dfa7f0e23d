/*
 * Moves the vault's entries out to a file and in from one, and rates its passwords. Each command
 * unlocks the vault first and works on decrypted entries held in memory; checks that need no
 * vault, such as confirming a plain CSV or reading the import file, come before that. Export picks
 * its writer from the file name, while import picks its reader from the file's bytes. Progress and
 * summaries go to the error stream, which leaves standard output to the health report.
 */
#include "backend/breach/hibp_pwned_passwords_service.h"
#include "backend/supabase/vault_import.h"
#include "cli/cli_backend.h"
#include "cli/cli_failure.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/terminal.h"
#include "cli/unlocked_vault.h"
#include "core/config/build_config.h"
#include "core/health/breach_check.h"
#include "core/health/health_score.h"
#include "core/health/security_health_report.h"
#include "core/io/backup_file.h"
#include "core/io/csv_export.h"
#include "core/io/import_error.h"
#include "core/io/import_file.h"
#include "core/io/import_format.h"
#include "core/vault/trash.h"
#include "platform/owner_only_file.h"

#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>

namespace {

// As the app's export dialog asks of a backup's password.
constexpr int kMinBackupPasswordLength = 8;

const QString kPlainCsvWarning = QStringLiteral(
    "Il CSV contiene tutte le password in chiaro. Chiunque abbia il file, o una sua copia in un backup o nel cestino, "
    "può leggerle tutte. Usalo solo per passare a un altro gestore e cancellalo subito dopo; per una copia di "
    "sicurezza scegli il backup cifrato.");

// A backup's password: typed twice on the terminal when writing, or else the next line of
// standard input.
QString backupPassword(const Invocation &invocation, bool twice)
{
    // Stays empty until a source yields an answer, which is how the prompt hands over to standard
    // input below.
    std::optional<QString> typed;
    // A terminal on standard input is prompted even with --password-stdin. Without the option the
    // prompt is tried also when input is piped.
    if (terminal::stdinIsTerminal() || !invocation.has(QStringLiteral("password-stdin"))) {
        typed = terminal::askSecret(QStringLiteral("Password del backup: "));
        // The second prompt runs only after a first answer. A missing second answer compares
        // unequal as well, so it is refused like a mistyped one.
        if (typed && twice && terminal::askSecret(QStringLiteral("Ripeti la password del backup: ")) != typed)
            throw CliFailure(ExitCode::Usage, QStringLiteral("Le due password non coincidono."));
    }
    // Reached with piped input when the option skipped the prompt or the prompt gave nothing; a
    // single line is read, with no repetition even for a new backup.
    if (!typed && !terminal::stdinIsTerminal())
        typed = terminal::readStdinLine();
    if (!typed || typed->isEmpty())
        throw CliFailure(ExitCode::Usage, QStringLiteral("Inserisci la password del backup."));
    // The minimum binds only new backups: 7 characters are refused and 8 pass. When reading, a
    // shorter password is still tried, since the file may have been made under another rule.
    if (twice && typed->size() < kMinBackupPasswordLength)
        throw CliFailure(ExitCode::Usage, QStringLiteral("Almeno %1 caratteri.").arg(kMinBackupPasswordLength));
    return *typed;
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CliFailure(ExitCode::Failure, QStringLiteral("Impossibile leggere il file: %1").arg(path));
    // Checked before readAll so that an oversized file is never loaded into memory; a file of
    // exactly maxFileBytes is still accepted.
    if (file.size() > backup_file::maxFileBytes)
        throw CliFailure(ExitCode::Failure, QStringLiteral("Il file è troppo grande per un'importazione."));
    return file.readAll();
}

// The entries of an export file: the app's encrypted backup, or another manager's export
// in the format named or recognised by its header.
QList<Passwords> importedEntries(const Invocation &invocation, const QByteArray &bytes)
{
    // An ImportError from either reader becomes a CliFailure here, so runImport has one kind of
    // refusal to pass on for a bad file.
    try {
        // The bytes are tested before --format is looked at, so the option has no effect on an
        // encrypted backup.
        if (backup_file::looksLikeBackup(bytes))
            return backup_file::read(bytes, backupPassword(invocation, false));
        // Left empty when no format is named, which leaves the recognition to import_file::read.
        std::optional<ImportFormat> format;
        if (invocation.values.contains(QStringLiteral("format"))) {
            const QString name = invocation.value(QStringLiteral("format"));
            // Generic is refused along with unknown names, so it can't be requested by hand.
            format = import_format::fromName(name);
            if (!format || *format == ImportFormat::Generic)
                throw CliFailure(ExitCode::Usage, QStringLiteral("Formato sconosciuto: %1.").arg(name));
        }
        return import_file::read(bytes, format).entries;
    } catch (const ImportError &refused) {
        throw CliFailure(ExitCode::Failure, refused.message());
    }
}

// An entry without an id becomes null instead of being skipped, so the array is as long as the
// list. Ids travel as doubles, which are exact up to 2^53.
QJsonArray idsOf(const QList<Passwords> &entries)
{
    QJsonArray ids;
    for (const Passwords &entry : entries)
        ids.append(entry.id ? QJsonValue(double(*entry.id)) : QJsonValue(QJsonValue::Null));
    return ids;
}

// Keeps repetitions: two entries of the same provider put its name in the text twice, matching the
// count printed beside it.
QString providersOf(const QList<Passwords> &entries)
{
    QStringList names;
    for (const Passwords &entry : entries)
        names.append(entry.provider);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Settles the CSV confirmation first, then unlocks, asks for the backup password, decrypts and
// writes. A refused confirmation therefore ends the command before the vault is opened.
QCoro::Task<> runExport(const Invocation &invocation, CliBackend &backend)
{
    const QString path = invocation.arguments.constFirst();
    // Only the ending decides: "vault.CSV" is written in the clear, while "vault.csv.bak" becomes
    // an encrypted backup.
    const bool plainCsv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    if (plainCsv && !invocation.has(QStringLiteral("yes"))) {
        if (!terminal::canPrompt())
            throw CliFailure(
                ExitCode::Usage, kPlainCsvWarning + QStringLiteral("\nSenza terminale conferma con --yes."));
        terminal::writeError(kPlainCsvWarning + QLatin1Char('\n'));
        // No answer counts as an empty one and cancels. Surrounding spaces are ignored but case is
        // not, so "esporta" cancels too.
        if (terminal::askLine(QStringLiteral("Scrivi ESPORTA per continuare: ")).value_or(QString()).trimmed()
            != QLatin1String("ESPORTA"))
            throw CliFailure(ExitCode::Failure, QStringLiteral("Esportazione annullata."));
    }
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    // Empty for a CSV, and that emptiness selects the writer below. Asked after unlocking, so on
    // piped input its line is the one following whatever unlocking has read.
    const std::optional<QString> password
        = plainCsv ? std::nullopt : std::optional<QString>(backupPassword(invocation, true));
    // Unlike runHealth, this applies no trash filter to the entries.
    const QList<Passwords> plain = co_await decryptedEntries(backend, vault);
    try {
        writeOwnerOnlyFile(path, password ? backup_file::write(plain, *password) : csv_export::write(plain));
    } catch (const std::runtime_error &failed) {
        throw CliFailure(
            ExitCode::Failure, QStringLiteral("Esportazione non riuscita: ") + QString::fromUtf8(failed.what()));
    }
    terminal::writeError(QStringLiteral("Voci esportate: %1, in %2.\n").arg(plain.size()).arg(path));
}

// Reads the file before unlocking, so a wrong path fails at once. The bytes are interpreted only
// afterwards, because a backup may need its own password, asked for after the vault's.
QCoro::Task<> runImport(const Invocation &invocation, CliBackend &backend)
{
    const QByteArray bytes = readWhole(invocation.arguments.constFirst());
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    const QList<Passwords> incoming = importedEntries(invocation, bytes);
    if (incoming.isEmpty())
        throw CliFailure(ExitCode::Failure, QStringLiteral("Il file non contiene voci da importare."));
    VaultImport import(backend.supaBase());
    // The plan separates the entries to add from those counted as duplicates; only toAdd is passed
    // on to be stored.
    const ImportPlan plan = co_await import.plan(incoming, vault.masterPassword, vault.salt);
    const ImportReport report = co_await import.run(
        plan.toAdd, vault.masterPassword, vault.salt,
        [](int stored, int total) {
            // The carriage return makes each count overwrite the previous one. Without a terminal
            // nothing is printed, which keeps logs free of partial lines.
            if (terminal::canPrompt())
                terminal::writeError(QStringLiteral("\rImportate %1 di %2").arg(stored).arg(total));
        },
        [] { return false; });
    if (terminal::canPrompt())
        terminal::writeError(QStringLiteral("\n"));
    // A run that stops midway reports it here rather than by throwing, so the message can say how
    // many entries were stored, for example 12 of 40, before giving the reason.
    if (!report.error.isEmpty()) {
        throw CliFailure(ExitCode::Failure,
            QStringLiteral("Voci importate: %1 di %2. Poi l'importazione si è fermata: %3")
                .arg(report.stored)
                .arg(report.total)
                .arg(report.error));
    }
    QString detail = QStringLiteral("Voci importate nel vault: %1.").arg(report.stored);
    if (plan.duplicates > 0)
        detail += QStringLiteral(" Già presenti e saltate: %1.").arg(plan.duplicates);
    terminal::writeError(detail + QLatin1Char('\n'));
}

// Builds the report once, optionally adds the breach check, then prints the same findings as JSON
// or as text.
QCoro::Task<> runHealth(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    // Entries in the trash are left out before anything is computed, so they affect neither the
    // score nor the totals.
    const QList<Passwords> entries = trash::outsideTrash(co_await decryptedEntries(backend, vault));
    const SecurityHealthReport report = buildSecurityHealthReport(entries);
    // Empty means the check was not requested, which differs from a check that found nothing. The
    // score, the JSON and the text all depend on this distinction.
    std::optional<QList<BreachCheckOutcome>> breaches;
    if (invocation.has(QStringLiteral("breach"))) {
        // Only the first five hexadecimal digits of each password's SHA-1 leave the device.
        QNetworkAccessManager network;
        // The service and the network manager live in this block, which is left only after the
        // awaited check has ended.
        HibpPwnedPasswordsService service(network, BuildConfig::instance().pwnedRangeUrl);
        breaches = co_await checkForBreaches(
            entries,
            [](int done, int total) {
                if (terminal::canPrompt())
                    terminal::writeError(QStringLiteral("\rControllo delle violazioni: %1 di %2").arg(done).arg(total));
            },
            service);
        if (terminal::canPrompt())
            terminal::writeError(QStringLiteral("\n"));
    }
    const int score = vaultHealthScore(report, breaches);
    QList<Passwords> breached;
    QList<Passwords> unchecked;
    // A breached outcome is listed as such even if it also carries an error; an error alone makes
    // it unchecked, and the remaining outcomes go in neither list.
    for (const BreachCheckOutcome &outcome : breaches.value_or(QList<BreachCheckOutcome>())) {
        if (outcome.isBreached())
            breached.append(outcome.entry);
        else if (outcome.error)
            unchecked.append(outcome.entry);
    }
    // Flattened for the text, which shows one count: groups of 2 and 3 entries give 5. The JSON
    // keeps the groups apart.
    QList<Passwords> reused;
    for (const QList<Passwords> &group : report.reusedGroups)
        reused.append(group);

    if (invocation.has(QStringLiteral("json"))) {
        QJsonArray groups;
        for (const QList<Passwords> &group : report.reusedGroups)
            groups.append(idsOf(group));
        // Both breach keys are present even without --breach, but then hold null, so a script can
        // tell "not checked" from an empty list.
        writeJson({
            {QStringLiteral("score"), score},
            {QStringLiteral("band"), healthBand(score).label},
            {QStringLiteral("total"), double(report.totalCount())},
            {QStringLiteral("weak"), idsOf(report.weakPasswords)},
            {QStringLiteral("reused"), groups},
            {QStringLiteral("old"), idsOf(report.oldPasswords)},
            {QStringLiteral("breached"), breaches ? QJsonValue(idsOf(breached)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("breachUnchecked"), breaches ? QJsonValue(idsOf(unchecked)) : QJsonValue(QJsonValue::Null)},
        });
        co_return;
    }
    QString text = QStringLiteral("Punteggio:     %1/100 (%2)\nVoci:          %3\n")
                       .arg(score)
                       .arg(healthBand(score).label)
                       .arg(report.totalCount());
    // Pads the label to 15 columns, the width used by the two heading lines above: "Deboli:" has 7
    // characters and gets 8 spaces.
    auto line = [&text](const QString &label, const QList<Passwords> &found) {
        text += label.leftJustified(15) + QString::number(found.size());
        if (!found.isEmpty())
            text += QStringLiteral("  ") + providersOf(found);
        text += QLatin1Char('\n');
    };
    line(QStringLiteral("Deboli:"), report.weakPasswords);
    line(QStringLiteral("Riutilizzate:"), reused);
    line(QStringLiteral("Vecchie:"), report.oldPasswords);
    // Without the check the line is omitted, since a zero would read as a clean result.
    if (breaches) {
        line(QStringLiteral("Compromesse:"), breached);
        if (!unchecked.isEmpty())
            line(QStringLiteral("Non verificate:"), unchecked);
    }
    terminal::writeOut(text);
}
