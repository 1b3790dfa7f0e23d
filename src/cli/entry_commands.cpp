/*
 * Serves the commands that look at one entry in depth: its current one-time code and its earlier
 * passwords. Both go through unlockedEntry, which unlocks the vault, decrypts it and resolves the
 * first argument to a single entry. The result then goes to standard output as JSON or text, with
 * side remarks on the error stream.
 */
#include "cli/cli_backend.h"
#include "cli/cli_failure.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/entry_lookup.h"
#include "cli/entry_totp.h"
#include "cli/json_output.h"
#include "cli/terminal.h"
#include "cli/text_table.h"
#include "cli/unlocked_vault.h"
#include "core/vault/entry_display.h"
#include "core/vault/trash.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// --at as Unix seconds or an ISO 8601 date-time; now without it.
qint64 instantOf(const Invocation &invocation)
{
    // The number is tried before the date, so text made only of digits is read as seconds:
    // 1704067200 and 2024-01-01T00:00:00Z name the same instant. A date-time without an offset is
    // taken as local time.
    if (!invocation.values.contains(QStringLiteral("at")))
        return QDateTime::currentSecsSinceEpoch();
    const QString text = invocation.value(QStringLiteral("at"));
    bool isNumber = false;
    const qint64 seconds = text.toLongLong(&isNumber);
    if (isNumber)
        return seconds;
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        throw CliFailure(
            ExitCode::Usage, QStringLiteral("Istante non valido: «%1» (secondi Unix o ISO 8601).").arg(text));
    return when.toSecsSinceEpoch();
}

// Filters the trash before the lookup, so a deleted entry can't be found, nor make a name
// ambiguous.
QCoro::Task<Passwords> unlockedEntry(const Invocation &invocation, CliBackend &backend)
{
    const UnlockedVault vault = co_await unlockVault(backend, invocation);
    co_return findEntry(
        trash::outsideTrash(co_await decryptedEntries(backend, vault)), invocation.arguments.constFirst());
}

} // namespace

QCoro::Task<> runTotp(const Invocation &invocation, CliBackend &backend)
{
    // Evaluated before unlocking, so a malformed --at fails early. The code and the seconds left
    // both use this one value and therefore describe the same instant.
    const qint64 at = instantOf(invocation);
    const Passwords entry = co_await unlockedEntry(invocation, backend);
    const TotpParameters parameters = totpParametersOf(entry);
    const QString code = totpCode(parameters, at);
    const int secondsLeft = totpSecondsLeft(parameters.period, at);
    if (invocation.has(QStringLiteral("json"))) {
        writeJson({{QStringLiteral("code"), code}, {QStringLiteral("secondsLeft"), secondsLeft},
            {QStringLiteral("period"), parameters.period}, {QStringLiteral("at"), double(at)}});
        co_return;
    }
    // Only the code goes to standard output, so it can be piped as it is; the remaining time goes
    // to the error stream.
    terminal::writeOut(code + QLatin1Char('\n'));
    terminal::writeError(QStringLiteral("Valido ancora %1 secondi.\n").arg(secondsLeft));
}

QCoro::Task<> runHistory(const Invocation &invocation, CliBackend &backend)
{
    const Passwords entry = co_await unlockedEntry(invocation, backend);
    const bool reveal = invocation.has(QStringLiteral("reveal"));
    // Shared by both output forms, so neither shows an old password in full without --reveal.
    auto shown
        = [reveal](const QString &password) { return reveal ? password : entry_display::notVisiblePassword(password); };
    if (invocation.has(QStringLiteral("json"))) {
        QJsonArray history;
        for (const PasswordChange &change : entry.extras.history) {
            history.append(QJsonObject {
                {QStringLiteral("password"), shown(change.password)}, {QStringLiteral("replaced"), change.replaced}});
        }
        writeJson({{QStringLiteral("history"), history}, {QStringLiteral("passwordRevealed"), reveal}});
        co_return;
    }
    // The JSON form returned earlier, with an empty array in this case; the text form explains it
    // on the error stream and still succeeds.
    if (entry.extras.history.isEmpty()) {
        terminal::writeError(QStringLiteral("La voce «%1» non ha password precedenti.\n").arg(entry.provider));
        co_return;
    }
    QList<QStringList> rows;
    for (const PasswordChange &change : entry.extras.history)
        rows.append({change.replaced, shown(change.password)});
    terminal::writeOut(textTable({QStringLiteral("SOSTITUITA"), QStringLiteral("PASSWORD")}, rows,
        TableStyle {terminal::colourWanted(), terminal::outputWidth()}));
}
