/*
 * Runs the commands that read the vault without changing its entries: unlock, lock, list, show and
 * copy. Apart from lock, each first obtains an UnlockedVault, and list, show and copy then decrypt
 * the entries with it. Lists go through shapedList before printList; show and copy look up one
 * entry among those outside the trash. Results go to standard output and remarks to standard
 * error, so a script can read the former alone.
 */
#include "cli/cli_backend.h"
#include "cli/cli_failure.h"
#include "cli/clipboard_wait.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/entry_lookup.h"
#include "cli/entry_output.h"
#include "cli/entry_totp.h"
#include "cli/json_output.h"
#include "cli/terminal.h"
#include "cli/unlock_agent.h"
#include "cli/unlocked_vault.h"
#include "cli/vault_watch.h"
#include "core/vault/trash.h"
#include "core/vault/vault_view.h"

#include <QJsonArray>

namespace {

TableStyle terminalStyle()
{
    return TableStyle {terminal::colourWanted(), terminal::outputWidth()};
}

// Narrows the entries in steps, so the options combine: --trash with --favourites gives the
// favourites in the trash. The list is taken by value because the steps shrink and sort it.
QList<Passwords> shapedList(QList<Passwords> entries, const Invocation &invocation)
{
    // One side of the trash is always dropped here; a list never mixes deleted and live entries.
    entries = invocation.has(QStringLiteral("trash")) ? trash::inTrash(entries) : trash::outsideTrash(entries);
    if (invocation.has(QStringLiteral("favourites"))) {
        entries.removeIf([](const Passwords &entry) { return !entry.extras.favorite; });
    }
    if (invocation.values.contains(QStringLiteral("category")))
        entries = vault_view::filterPasswordsByCategory(entries, invocation.value(QStringLiteral("category")));
    // Runs without --search too, with whatever value() gives for an absent option.
    entries = vault_view::searchPasswords(entries, invocation.value(QStringLiteral("search")));
    vault_view::sortPasswords(entries, true, vault_view::kSortByProvider);
    return entries;
}

void printList(const QList<Passwords> &entries, const Invocation &invocation)
{
    // JSON comes before the empty check, so a script gets an object with count 0 where a person
    // gets a remark. Under --watch each printed list is one more line of JSON.
    if (invocation.has(QStringLiteral("json"))) {
        QJsonArray list;
        for (const Passwords &entry : entries)
            list.append(entrySummaryJson(entry));
        writeJson({{QStringLiteral("entries"), list}, {QStringLiteral("count"), double(entries.size())}});
        return;
    }
    if (entries.isEmpty()) {
        terminal::writeError(QStringLiteral("Nessuna voce.\n"));
        return;
    }
    // Left unset outside the trash, which keeps the days-left column out of the table.
    std::optional<QDateTime> trashAt;
    if (invocation.has(QStringLiteral("trash")))
        trashAt = QDateTime::currentDateTimeUtc();
    terminal::writeOut(entriesTable(entries, terminalStyle(), trashAt));
}

} // namespace

QCoro::Task<> runUnlock(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    // Without --keep-unlocked the command is just a check of the master password: the vault opened
    // above is dropped on return.
    if (!invocation.values.contains(QStringLiteral("keep-unlocked"))) {
        terminal::writeError(QStringLiteral("Master password corretta.\n"));
        co_return;
    }
    bool isNumber = false;
    const int seconds = invocation.value(QStringLiteral("keep-unlocked")).toInt(&isNumber);
    if (!isNumber)
        throw CliFailure(ExitCode::Usage, QStringLiteral("--keep-unlocked vuole un numero di secondi."));
    // The agent is started under the user's id, the same id runStatus later asks
    // unlock_agent::holds about.
    const AuthUser user = co_await backend.requireUser();
    unlock_agent::start(vault, user.id, seconds);
    terminal::writeError(
        QStringLiteral("Vault sbloccato per %1 secondi al massimo (velandra-cli lock lo richiude).\n").arg(seconds));
}

QCoro::Task<> runLock(const Invocation &, CliBackend &)
{
    // Finding nothing to lock is no failure: both outcomes exit with 0, so a script may call lock
    // at any time.
    terminal::writeError(
        unlock_agent::lock() ? QStringLiteral("Vault bloccato.\n") : QStringLiteral("Il vault era già bloccato.\n"));
    co_return;
}

QCoro::Task<> runList(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    if (invocation.has(QStringLiteral("watch"))) {
        // The stream delivers the whole list again after every (re)join: only a list that
        // differs from the one shown is printed.
        std::optional<QList<Passwords>> shown;
        // The callback holds references to locals of this coroutine; they stay alive because the
        // coroutine is suspended here until the watch ends.
        co_await watchVault(backend, vault, [&invocation, &shown](const QList<Passwords> &entries) {
            QList<Passwords> list = shapedList(entries, invocation);
            // The comparison comes after shaping, so a change to an entry the options filter out
            // prints nothing. shown starts without a value, which differs from any list, so even
            // an empty first list is reported.
            if (shown == list)
                return;
            printList(list, invocation);
            shown = std::move(list);
        });
        co_return;
    }
    printList(shapedList(co_await decryptedEntries(backend, vault), invocation), invocation);
}

QCoro::Task<> runShow(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    // An entry in the trash is not found by show. constFirst() needs at least one argument to be
    // present.
    const Passwords entry
        = findEntry(trash::outsideTrash(co_await decryptedEntries(backend, vault)), invocation.arguments.constFirst());
    const bool reveal = invocation.has(QStringLiteral("reveal"));
    const bool json = invocation.has(QStringLiteral("json"));
    if (invocation.values.contains(QStringLiteral("field"))) {
        const QString name = invocation.value(QStringLiteral("field"));
        // Looked up before anything is written, so an unknown field name leaves standard output
        // empty.
        const QString value = shownField(entry, name, reveal);
        if (json)
            writeJson({{QStringLiteral("field"), name}, {QStringLiteral("value"), value}});
        else
            terminal::writeOut(value + QLatin1Char('\n'));
        co_return;
    }
    if (json)
        writeJson(entryJson(entry, reveal));
    else
        terminal::writeOut(entryDetails(entry, reveal));
}

QCoro::Task<> runCopy(const Invocation &invocation, CliBackend &backend)
{
    // The default applies when --field is absent.
    const QString name = invocation.values.value(QStringLiteral("field"), QStringLiteral("password"));
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    const Passwords entry
        = findEntry(trash::outsideTrash(co_await decryptedEntries(backend, vault)), invocation.arguments.constFirst());
    // The app's own words for its two copy buttons; any other field by its name.
    const QString label = name == QLatin1String("password") ? QStringLiteral("Password")
        : name == QLatin1String("username")                 ? QStringLiteral("Username")
                                                            : name;
    // The one-time code, not its secret, is what a copy of it is for.
    if (name == QLatin1String("totp")) {
        // currentTotpCode throws for an entry without a usable secret, before copyAndWait is
        // entered.
        copyAndWait(currentTotpCode(entry), QStringLiteral("Codice OTP"));
        co_return;
    }
    // Takes the plain value, where show would mask a secret field unless --reveal is given.
    copyAndWait(entryField(entry, name), label);
}
