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
#include "core/vault/entry_categories.h"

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
    if (!typed || typed->trimmed().isEmpty())
        throw CliFailure(ExitCode::Usage, missing + QStringLiteral(" (--%1)").arg(name));
    return *typed;
}

QString categoryOption(const Invocation &invocation, const QString &fallback)
{
    if (!invocation.values.contains(QStringLiteral("category")))
        return fallback;
    const std::optional<QString> choice = entry_categories::choiceFor(invocation.value(QStringLiteral("category")));
    if (!choice) {
        throw CliFailure(ExitCode::Usage,
            QStringLiteral("Categoria sconosciuta: scegli tra %1.").arg(entry_categories::choices().join(u", ")));
    }
    return *choice;
}

// The entry's password: generated, typed without echo, or the next line of standard input
// (after the master password's, with --password-stdin) when there is no terminal.
QString entryPassword(const Invocation &invocation)
{
    if (invocation.has(QStringLiteral("generate")))
        return generateFromOptions(invocation);
    std::optional<QString> typed;
    if (terminal::stdinIsTerminal() || !invocation.has(QStringLiteral("password-stdin")))
        typed = terminal::askSecret(QStringLiteral("Password della voce: "));
    if (!typed && !terminal::stdinIsTerminal())
        typed = terminal::readStdinLine();
    if (!typed || typed->isEmpty())
        throw CliFailure(ExitCode::Usage, QStringLiteral("Inserire una password"));
    return *typed;
}

// A refusal of the backend told as the editor tells it; an unreachable backend passes on
// to its own exit code.
QCoro::Task<> saving(QCoro::Task<> save)
{
    try {
        co_await std::move(save);
    } catch (const NetworkException &) {
        throw;
    } catch (const BackendException &error) {
        throw CliFailure(ExitCode::Failure, QStringLiteral("Salvataggio non riuscito: ") + failureInfoOf(error).text);
    }
}

} // namespace

QCoro::Task<> runAdd(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    Passwords entry;
    entry.provider = fieldValue(
        invocation, QStringLiteral("provider"), QStringLiteral("Provider: "), QStringLiteral("Inserire un provider"));
    entry.username = fieldValue(
        invocation, QStringLiteral("username"), QStringLiteral("Username: "), QStringLiteral("Inserire un username"));
    entry.password = entryPassword(invocation);
    entry.notes = invocation.value(QStringLiteral("notes"));
    if (entry.notes.isEmpty())
        entry.notes = entry_categories::kNoNotes;
    entry.category = categoryOption(invocation, entry_categories::choices().constFirst());
    SupaBase supaBase = backend.supaBase();
    co_await saving(supaBase.insertPassword(entry, vault.masterPassword, vault.salt));
    terminal::writeError(QStringLiteral("Voce «%1» aggiunta.\n").arg(entry.provider));
}

QCoro::Task<> runEdit(const Invocation &invocation, CliBackend &backend)
{
    static const QStringList changes {QStringLiteral("provider"), QStringLiteral("username"), QStringLiteral("notes"),
        QStringLiteral("category"), QStringLiteral("new-password"), QStringLiteral("generate")};
    if (std::none_of(changes.begin(), changes.end(), [&](const QString &name) { return invocation.has(name); }))
        throw CliFailure(ExitCode::Usage, QStringLiteral("Indica almeno un campo da cambiare (vedi edit --help)."));
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    const Passwords stored = findEntry(co_await decryptedEntries(backend, vault), invocation.arguments.constFirst());
    Passwords edited = stored;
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
    if (invocation.has(QStringLiteral("new-password")) || invocation.has(QStringLiteral("generate")))
        edited.password = entryPassword(invocation);
    SupaBase supaBase = backend.supaBase();
    co_await saving(supaBase.updatePassword(stored, edited, vault.masterPassword, vault.salt));
    terminal::writeError(QStringLiteral("Voce «%1» aggiornata.\n").arg(edited.provider));
}

QCoro::Task<> runRemove(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    const Passwords entry = findEntry(co_await decryptedEntries(backend, vault), invocation.arguments.constFirst());
    if (!invocation.has(QStringLiteral("yes"))) {
        if (!terminal::canPrompt())
            throw CliFailure(ExitCode::Usage, QStringLiteral("Senza terminale conferma l'eliminazione con --yes."));
        if (!terminal::confirm(QStringLiteral("Sicuro di voler eliminare la password di «%1»? Questa operazione non è "
                                              "reversibile!")
                                   .arg(entry.provider)))
            throw CliFailure(ExitCode::Failure, QStringLiteral("Eliminazione annullata."));
    }
    try {
        co_await backend.supaBase().deletePassword(entry);
    } catch (const NetworkException &) {
        throw;
    } catch (const BackendException &error) {
        throw CliFailure(ExitCode::Failure, QStringLiteral("Eliminazione non riuscita: ") + error.message());
    }
    terminal::writeError(QStringLiteral("Voce «%1» eliminata.\n").arg(entry.provider));
}

void runGenerate(const Invocation &invocation)
{
    const QString password = generateFromOptions(invocation);
    if (invocation.has(QStringLiteral("json")))
        writeJson({{QStringLiteral("password"), password}});
    else
        terminal::writeOut(password + QLatin1Char('\n'));
}
