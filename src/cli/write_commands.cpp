/*
 * Carries out the commands that change entries (add, edit, remove, restore) and the one that
 * prints a generated password. The four that touch the vault unlock it first, work out the entry
 * from options and prompts, then make one backend call and confirm it in a message. Secrets may
 * all come from standard input, so the order of reads is part of the interface: master password,
 * entry password, one-time-code secret. Bad input ends as a CliFailure with a usage code, while
 * network errors pass through unchanged.
 */
#include "backend/client/backend_exceptions.h"
#include "cli/cli_backend.h"
#include "cli/cli_failure.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/entry_lookup.h"
#include "cli/generator_options.h"
#include "cli/json_output.h"
#include "cli/terminal.h"
#include "cli/unlocked_vault.h"
#include "core/errors/failure_info.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"
#include "core/vault/entry_categories.h"
#include "core/vault/password_history.h"
#include "core/vault/trash.h"

namespace {

// A field from its option, or asked on the terminal; `missing` (the editor's text) when
// it is required and neither gives it.
QString fieldValue(const Invocation &invocation, const QString &name, const QString &prompt, const QString &missing)
{
    if (invocation.values.contains(name))
        return invocation.value(name);
    if (missing.isEmpty())
        return {};
    const std::optional<QString> typed = terminal::askLine(prompt);
    // Trimming serves only the test for blank input; the text goes back with its spaces as typed.
    if (!typed || typed->trimmed().isEmpty())
        throw CliFailure(ExitCode::Usage, missing + QStringLiteral(" (--%1)").arg(name));
    return *typed;
}

QString categoryOption(const Invocation &invocation, const QString &fallback)
{
    if (!invocation.values.contains(QStringLiteral("category")))
        return fallback;
    // The choice returned by the lookup is what gets stored, not the text the user typed.
    const std::optional<QString> choice = entry_categories::choiceFor(invocation.value(QStringLiteral("category")));
    if (!choice) {
        throw CliFailure(ExitCode::Usage,
            QStringLiteral("Categoria sconosciuta: scegli tra %1.").arg(entry_categories::choices().join(u", ")));
    }
    return *choice;
}

// A secret of the entry: typed without echo, or the next line of standard input (after the
// master password's, with --password-stdin) when there is no terminal.
QString secretInput(const Invocation &invocation, const QString &prompt, const QString &missing)
{
    std::optional<QString> typed;
    // With --password-stdin and no terminal the prompt is skipped and the next line is read at
    // once. Without that option the prompt is tried first, and standard input is read only if it
    // gives nothing and is not a terminal. For add --totp --password-stdin the piped lines are the
    // master password, the entry's password and the OTP secret; with --generate the OTP secret is
    // the second line.
    if (terminal::stdinIsTerminal() || !invocation.has(QStringLiteral("password-stdin")))
        typed = terminal::askSecret(prompt);
    if (!typed && !terminal::stdinIsTerminal())
        typed = terminal::readStdinLine();
    if (!typed || typed->isEmpty())
        throw CliFailure(ExitCode::Usage, missing);
    return *typed;
}

// The entry's password: generated, or a secret input.
QString entryPassword(const Invocation &invocation)
{
    // --generate comes first, so with it nothing is read for the password, even if edit also got
    // --new-password.
    if (invocation.has(QStringLiteral("generate")))
        return generateFromOptions(invocation);
    return secretInput(invocation, QStringLiteral("Password della voce: "), QStringLiteral("Inserire una password"));
}

// The one-time-code secret as the entry stores it: the canonical otpauth URI of what the
// user pasted (a URI or a bare Base32 secret).
QString totpInput(const Invocation &invocation)
{
    const QString typed = secretInput(invocation, QStringLiteral("Segreto OTP (URI otpauth:// o Base32): "),
        QStringLiteral("Inserire il segreto OTP"));
    // Text that cannot be parsed is a usage error carrying the parser's own message, and nothing
    // has been saved by then.
    try {
        return toOtpauthUri(parseOtpSecret(typed));
    } catch (const OtpSecretError &refused) {
        throw CliFailure(ExitCode::Usage, QString::fromUtf8(refused.what()));
    }
}

// The options add and edit share beyond the five fields: the main address, the favourite
// flag and the one-time-code secret (asked after the password).
void applyExtras(const Invocation &invocation, EntryExtras &extras)
{
    if (invocation.values.contains(QStringLiteral("url"))) {
        const QString url = invocation.value(QStringLiteral("url")).trimmed();
        // Removing before prepending moves a known address to the front without a duplicate: with
        // a, b stored, --url b gives b, a. The other addresses stay, and a blank value adds none.
        extras.urls.removeAll(url);
        if (!url.isEmpty())
            extras.urls.prepend(url);
    }
    if (invocation.has(QStringLiteral("favourite")))
        extras.favorite = true;
    // Where both flags of a pair are set the later test wins: no-favourite over favourite, and
    // totp over no-totp.
    if (invocation.has(QStringLiteral("no-favourite")))
        extras.favorite = false;
    if (invocation.has(QStringLiteral("no-totp")))
        extras.totp.clear();
    // This may read standard input, so callers must have read the entry's password before they
    // call applyExtras.
    if (invocation.has(QStringLiteral("totp")))
        extras.totp = totpInput(invocation);
}

QString nowText()
{
    // Uses the trash's time format for the password history too, so both kinds of stamp are
    // written alike.
    return trash::stamp(QDateTime::currentDateTimeUtc());
}

// A refusal of the backend told as the editor tells it; an unreachable backend passes on
// to its own exit code.
QCoro::Task<> saving(QCoro::Task<> save)
{
    try {
        // An error inside the task surfaces at this co_await, so it has to stand within the try.
        co_await std::move(save);
    } catch (const NetworkException &) {
        // Caught ahead of the broader handler, which would turn a lost connection into a plain
        // save failure.
        throw;
    } catch (const BackendException &error) {
        throw CliFailure(ExitCode::Failure, QStringLiteral("Salvataggio non riuscito: ") + failureInfoOf(error).text);
    }
}

} // namespace

QCoro::Task<> runAdd(const Invocation &invocation, CliBackend &backend)
{
    // Unlocking comes before any field is read, because the master password is the first line of
    // standard input.
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    Passwords entry;
    entry.provider = fieldValue(
        invocation, QStringLiteral("provider"), QStringLiteral("Provider: "), QStringLiteral("Inserire un provider"));
    entry.username = fieldValue(
        invocation, QStringLiteral("username"), QStringLiteral("Username: "), QStringLiteral("Inserire un username"));
    entry.password = entryPassword(invocation);
    entry.notes = invocation.value(QStringLiteral("notes"));
    // Empty notes are stored as the kNoNotes marker, here and in runEdit, so an entry is not saved
    // with blank notes.
    if (entry.notes.isEmpty())
        entry.notes = entry_categories::kNoNotes;
    // Without --category a new entry gets the first of the choices; edit keeps the stored one
    // instead.
    entry.category = categoryOption(invocation, entry_categories::choices().constFirst());
    applyExtras(invocation, entry.extras);
    SupaBase supaBase = backend.supaBase();
    co_await saving(supaBase.insertPassword(entry, vault.masterPassword, vault.salt));
    terminal::writeError(QStringLiteral("Voce «%1» aggiunta.\n").arg(entry.provider));
}

QCoro::Task<> runEdit(const Invocation &invocation, CliBackend &backend)
{
    // An option that edit learns to apply must be listed here too, or using it alone is refused as
    // no change. The test runs before the unlock, so a command with nothing to do asks for no
    // password.
    static const QStringList changes {QStringLiteral("provider"), QStringLiteral("username"), QStringLiteral("notes"),
        QStringLiteral("category"), QStringLiteral("new-password"), QStringLiteral("generate"), QStringLiteral("url"),
        QStringLiteral("favourite"), QStringLiteral("no-favourite"), QStringLiteral("totp"), QStringLiteral("no-totp")};
    if (std::none_of(changes.begin(), changes.end(), [&](const QString &name) { return invocation.has(name); }))
        throw CliFailure(ExitCode::Usage, QStringLiteral("Indica almeno un campo da cambiare (vedi edit --help)."));
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    // Entries in the trash are filtered out first, so they cannot be edited until restored. The
    // command must have an argument by now: constFirst needs a list that is not empty.
    const Passwords stored
        = findEntry(trash::outsideTrash(co_await decryptedEntries(backend, vault)), invocation.arguments.constFirst());
    // stored stays untouched from here on: the history step and the update both need the old entry
    // beside the new one.
    Passwords edited = stored;
    // The pairs join each option name to the member it sets. Only options that were given are
    // applied, and an empty value is refused, unlike for notes below.
    for (const auto &[name, field] : {std::pair {QStringLiteral("provider"), &Passwords::provider},
             std::pair {QStringLiteral("username"), &Passwords::username}}) {
        if (invocation.values.contains(name)) {
            edited.*field = invocation.value(name);
            if ((edited.*field).isEmpty())
                throw CliFailure(ExitCode::Usage, QStringLiteral("Inserire un %1").arg(name));
        }
    }
    if (invocation.values.contains(QStringLiteral("notes"))) {
        edited.notes = invocation.value(QStringLiteral("notes"));
        if (edited.notes.isEmpty())
            edited.notes = entry_categories::kNoNotes;
    }
    edited.category = categoryOption(invocation, stored.category);
    // The password is replaced only on request; otherwise the copy keeps the stored one.
    if (invocation.has(QStringLiteral("new-password")) || invocation.has(QStringLiteral("generate")))
        edited.password = entryPassword(invocation);
    applyExtras(invocation, edited.extras);
    // As the editor does: a replaced password goes to the entry's history.
    edited = password_history::withReplacedPassword(stored, std::move(edited), nowText());
    SupaBase supaBase = backend.supaBase();
    co_await saving(supaBase.updatePassword(stored, edited, vault.masterPassword, vault.salt));
    terminal::writeError(QStringLiteral("Voce «%1» aggiornata.\n").arg(edited.provider));
}

QCoro::Task<> runRemove(const Invocation &invocation, CliBackend &backend)
{
    // Two ways to remove: by default the entry moves to the trash and no question is asked, since
    // restore undoes it; --forever deletes it and needs a confirmation.
    const bool forGood = invocation.has(QStringLiteral("forever"));
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    const QList<Passwords> entries = co_await decryptedEntries(backend, vault);
    // For ever also reaches what is in the trash already.
    const Passwords entry
        = findEntry(forGood ? entries : trash::outsideTrash(entries), invocation.arguments.constFirst());
    SupaBase supaBase = backend.supaBase();
    if (!forGood) {
        co_await saving(supaBase.moveToTrash(entry, QDateTime::currentDateTimeUtc()));
        terminal::writeError(
            QStringLiteral("Voce «%1» spostata nel cestino (velandra-cli restore la riporta).\n").arg(entry.provider));
        co_return;
    }
    if (!invocation.has(QStringLiteral("yes"))) {
        // With no terminal to ask on, the command stops here with a hint to use --yes and deletes
        // nothing.
        if (!terminal::canPrompt())
            throw CliFailure(ExitCode::Usage, QStringLiteral("Senza terminale conferma l'eliminazione con --yes."));
        if (!terminal::confirm(QStringLiteral("Sicuro di voler eliminare la password di «%1»? Questa operazione non è "
                                              "reversibile!")
                                   .arg(entry.provider)))
            throw CliFailure(ExitCode::Failure, QStringLiteral("Eliminazione annullata."));
    }
    // Not routed through saving, because the message must speak of a deletion; network errors pass
    // on here as they do there.
    try {
        co_await supaBase.deletePassword(entry);
    } catch (const NetworkException &) {
        throw;
    } catch (const BackendException &error) {
        throw CliFailure(ExitCode::Failure, QStringLiteral("Eliminazione non riuscita: ") + error.message());
    }
    terminal::writeError(QStringLiteral("Voce «%1» eliminata per sempre.\n").arg(entry.provider));
}

QCoro::Task<> runRestore(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    // Searches the trash alone, so an entry that is still in the vault is not found by this
    // command.
    const Passwords entry
        = findEntry(trash::inTrash(co_await decryptedEntries(backend, vault)), invocation.arguments.constFirst());
    SupaBase supaBase = backend.supaBase();
    co_await saving(supaBase.restoreFromTrash(entry));
    terminal::writeError(QStringLiteral("Voce «%1» riportata nel vault.\n").arg(entry.provider));
}

void runGenerate(const Invocation &invocation)
{
    // Needs neither vault nor backend, so it works signed out and offline; the options are the
    // same ones that --generate uses in add and edit.
    const QString password = generateFromOptions(invocation);
    if (invocation.has(QStringLiteral("json")))
        writeJson({{QStringLiteral("password"), password}});
    else
        terminal::writeOut(password + QLatin1Char('\n'));
}
