/*
 * Signs the account in and out and reports its state. Login collects the email and password, signs
 * in and wipes the password whatever the outcome; logout removes the stored master password before
 * ending the session; status combines the session, the entry count and the unlock agent. Failures
 * leave as exceptions, which main turns into a message and an exit code.
 */
#include "backend/client/backend_exceptions.h"
#include "cli/cli_backend.h"
#include "cli/cli_failure.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/terminal.h"
#include "cli/unlock_agent.h"
#include "core/crypto/secure_memory.h"
#include "core/errors/error_messages.h"
#include "platform/master_password_key.h"
#include "platform/secure_storage_service.h"

#include <QJsonObject>

namespace {

// The option wins over the prompt, so --email works where there is no terminal. Both ways trim
// surrounding spaces.
QString askEmail(const Invocation &invocation)
{
    if (invocation.values.contains(QStringLiteral("email")))
        return invocation.value(QStringLiteral("email")).trimmed();
    const std::optional<QString> typed = terminal::askLine(QStringLiteral("Email: "));
    if (!typed)
        throw CliFailure(ExitCode::Usage, QStringLiteral("Nessun terminale: indica l'email con --email."));
    return typed->trimmed();
}

// Unlike the email, the password is not trimmed, since spaces may belong to it. No terminal, end
// of input and an empty line all give the same Usage failure.
QString askAccountPassword(const Invocation &invocation)
{
    std::optional<QString> typed = invocation.has(QStringLiteral("password-stdin"))
        ? terminal::readStdinLine()
        : terminal::askSecret(QStringLiteral("Password dell'account: "));
    if (!typed || typed->isEmpty())
        throw CliFailure(ExitCode::Usage, QStringLiteral("Inserisci una password valida"));
    return *typed;
}

} // namespace

QCoro::Task<> runLogin(const Invocation &invocation, CliBackend &backend)
{
    const bool emailGiven = invocation.values.contains(QStringLiteral("email"));
    // An existing session ends the command early unless --email names an account; then sign-in
    // goes ahead even if someone is already signed in.
    if (const std::optional<AuthUser> user = backend.client().auth().currentUser(); user && !emailGiven) {
        terminal::writeError(
            QStringLiteral("Accesso già effettuato come %1 (sessione di questo dispositivo).\n").arg(user->email));
        co_return;
    }
    const QString email = askEmail(invocation);
    if (!email.contains(QLatin1Char('@')))
        throw CliFailure(ExitCode::Usage, QStringLiteral("Inserisci un'email valida"));
    QString password = askAccountPassword(invocation);
    SupaBase supaBase = backend.supaBase();
    // Keeps a refusal until the password is wiped, so that success and refusal share the wipe
    // below.
    std::exception_ptr failure;
    try {
        co_await supaBase.signInWithEmailPassword(email, password);
    } catch (const NetworkException &) {
        wipeText(password);
        // Passed on as it is, since cliFailureOf gives a NetworkException the Unreachable exit
        // code and its own message.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    wipeText(password);
    if (failure) {
        // The refusal is translated here because cliFailureOf would report an AuthException as an
        // expired session, which is the wrong message for a mistyped password.
        const FailureInfo info = failureInfoOf(failure);
        if (info.isAuthError && info.code == QLatin1String("email_not_confirmed")) {
            throw CliFailure(ExitCode::Failure,
                QStringLiteral("Devi prima confermare la tua email: completa la registrazione nell'app."));
        }
        throw CliFailure(ExitCode::Failure, error_messages::authErrorMessage(info));
    }
    // A user who signed up elsewhere and never opened the app gets the row the app makes.
    co_await supaBase.ensureUserPreferencies();
    terminal::writeError(QStringLiteral("Accesso effettuato come %1.\n").arg(email));
}

QCoro::Task<> runLogout(const Invocation &, CliBackend &backend)
{
    // The user is needed before signing out: both storage keys are built from the id, and the last
    // message names the email.
    const AuthUser user = co_await backend.requireUser();
    // As the app's sign-out: first the master password's copies, kept under the user.
    const std::unique_ptr<SecureStorageService> store = createStorageService();
    // If either deletion throws, signOut is not reached: the session remains and logout can be run
    // again.
    co_await store->deleteKey(masterPasswordKeyFor(user.id));
    co_await store->deleteKey(pendingMasterPasswordKeyFor(user.id));
    co_await backend.supaBase().signOut();
    terminal::writeError(QStringLiteral("Uscito dall'account %1 su questo dispositivo.\n").arg(user.email));
}

QCoro::Task<> runStatus(const Invocation &invocation, CliBackend &backend)
{
    const std::optional<AuthUser> user = backend.client().auth().currentUser();
    // Stays empty when nobody is signed in and becomes null in the JSON, which tells that case
    // from an account with 0 entries.
    std::optional<qsizetype> entries;
    if (user)
        entries = co_await backend.supaBase().countPasswords();
    // Between commands the vault is locked, unless an agent of unlock --keep-unlocked holds it.
    const bool unlocked = user && unlock_agent::holds(user->id);
    if (invocation.has(QStringLiteral("json"))) {
        // The same six keys are written whether or not someone is signed in, so a script need not
        // test for their presence.
        writeJson({
            {QStringLiteral("signedIn"), bool(user)},
            {QStringLiteral("email"), user ? QJsonValue(user->email) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("userId"), user ? QJsonValue(user->id) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("backend"), backend.address()},
            {QStringLiteral("unlocked"), unlocked},
            {QStringLiteral("entries"), entries ? QJsonValue(double(*entries)) : QJsonValue(QJsonValue::Null)},
        });
        // Thrown after the JSON is written, so a script gets both. The empty message makes report
        // in main print nothing and just return the code.
        if (!user)
            throw CliFailure(ExitCode::Locked, QString());
        co_return;
    }
    QString text = QStringLiteral("Server:    %1\n").arg(backend.address());
    if (!user) {
        text += QStringLiteral("Account:   nessun accesso (velandra-cli login)\n");
        // Has to come before the throw, which skips the write at the end.
        terminal::writeOut(text);
        // Scripts ask "is anyone signed in?" by the exit code.
        throw CliFailure(ExitCode::Locked, QString());
    }
    {
        text += QStringLiteral("Account:   %1\n").arg(user->email);
        text += QStringLiteral("Vault:     %1\n")
                    .arg(unlocked ? QStringLiteral("sbloccato") : QStringLiteral("bloccato"));
        // entries holds a value here: it was filled above for the same user that got past the
        // check.
        text += QStringLiteral("Voci:      %1\n").arg(*entries);
    }
    terminal::writeOut(text);
}
