#include "cli/unlocked_vault.h"

#include "backend/client/backend_exceptions.h"
#include "backend/supabase/key_change_completion.h"
#include "backend/supabase/master_password_check.h"
#include "backend/supabase/outbox_sender.h"
#include "cli/cli_backend.h"
#include "cli/cli_failure.h"
#include "cli/command_line.h"
#include "cli/terminal.h"
#include "cli/unlock_agent.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/crypto/secure_memory.h"
#include "core/vault/decrypt_passwords.h"

namespace {

QString readMasterPassword(const Invocation &invocation)
{
    std::optional<QString> typed;
    if (invocation.has(QStringLiteral("password-stdin"))) {
        typed = terminal::readStdinLine();
        if (!typed)
            throw CliFailure(ExitCode::Locked, QStringLiteral("Nessuna master password sullo standard input."));
    } else {
        typed = terminal::askSecret(QStringLiteral("Master password: "));
        if (!typed) {
            throw CliFailure(ExitCode::Locked,
                QStringLiteral("Vault bloccato: digita la master password su un terminale o passala con "
                               "--password-stdin."));
        }
    }
    return *typed;
}

// Said once, when a change of the master password left work for this unlock.
MasterPasswordChange::Progress completionNotice()
{
    return [said = false](MasterPasswordChange::Phase, qsizetype, qsizetype total) mutable {
        if (said || total == 0)
            return;
        said = true;
        terminal::writeError(QStringLiteral("Completamento del cambio della master password (%1 voci)…\n").arg(total));
    };
}

QList<Passwords> decryptedRows(const QList<Passwords> &rows, const UnlockedVault &vault)
{
    // Rows written in the older formats need their own keys: derived once, on a worker.
    const bool legacy = std::any_of(rows.begin(), rows.end(),
        [](const Passwords &row) { return EncryptionHelper::needsReEncryption(row.provider); });
    if (legacy) {
        QFuture<void> warming = EncryptionHelper::warmUpForFormats(vault.masterPassword, vault.salt, true);
        warming.waitForFinished();
    }
    return decryptPasswords(rows, vault.masterPassword, vault.salt);
}

// The rows do not open because the master password was changed on another device after
// this vault was opened: said as that, with what to do, instead of an unreadable vault.
QCoro::Task<> refuseKeysFromBeforeAChange(CliBackend &backend, const UnlockedVault &vault)
{
    std::optional<QByteArray> salt;
    try {
        salt = co_await backend.supaBase().getSalt();
    } catch (const NetworkException &) {
        co_return; // offline: the copy on this device holds the salt the vault opened with
    }
    if (!salt || *salt == vault.salt)
        co_return;
    if (!vault.fromAgent)
        throw CliFailure(ExitCode::Locked,
            QStringLiteral("La master password è stata cambiata su un altro dispositivo mentre il comando era in "
                           "corso: riprova con la nuova master password."));
    // Its keys open nothing any more: the next command asks for the new password.
    unlock_agent::lock();
    throw CliFailure(ExitCode::Locked,
        QStringLiteral("La master password è stata cambiata su un altro dispositivo: il vault tenuto aperto da "
                       "«unlock --keep-unlocked» usava quella di prima ed è stato bloccato. Sblocca di nuovo con la "
                       "nuova master password («velandra-cli unlock»)."));
}

} // namespace

UnlockedVault::~UnlockedVault()
{
    wipeText(masterPassword);
    wipeBytes(salt);
}

namespace {
// Changes made while the backend did not answer (here or in the app) reach it before the
// command looks at the vault, so what follows sees them; they wait on when it still does not.
QCoro::Task<> sendWaitingChanges(CliBackend &backend, const UnlockedVault &vault)
{
    outbox_sender::Report report;
    try {
        report = co_await outbox_sender::send(backend.client(), vault.masterPassword, vault.salt);
    } catch (const std::exception &) {
        co_return;
    }
    for (const QString &notice : std::as_const(report.notices))
        terminal::writeError(QStringLiteral("velandra-cli: ") + notice + QLatin1Char('\n'));
}
} // namespace

QCoro::Task<UnlockedVault> unlockVault(CliBackend &backend, const Invocation &invocation)
{
    const AuthUser user = co_await backend.requireUser();
    // An agent of unlock --keep-unlocked opens the vault without a derivation; a master
    // password on standard input is always the one checked.
    if (!invocation.has(QStringLiteral("password-stdin"))) {
        if (std::optional<UnlockedVault> kept = unlock_agent::ask(user.id)) {
            kept->fromAgent = true;
            co_return std::move(*kept);
        }
    }
    UnlockedVault vault;
    vault.masterPassword = readMasterPassword(invocation);
    SupaBase supaBase = backend.supaBase();
    std::optional<QByteArray> salt = co_await supaBase.getSalt();
    if (!salt) {
        // A user who signed up but never opened the app has no preferences row yet.
        co_await supaBase.ensureUserPreferencies();
        salt = co_await supaBase.getSalt();
    }
    if (!salt)
        throw CliFailure(
            ExitCode::Failure, QStringLiteral("L'account non ha ancora un vault: aprilo prima con l'app."));
    vault.salt = *salt;
    const std::optional<MasterPasswordRefusal> refused
        = co_await checkMasterPassword(supaBase, vault.masterPassword, vault.salt);
    if (refused) {
        // A damaged check value or row is no reason to call the password wrong.
        const bool damaged = refused->kind == MasterPasswordRefusal::DamagedRecord;
        throw CliFailure(damaged ? ExitCode::Failure : ExitCode::Locked, refused->message);
    }
    // Right after another device switched to a new master password, rows may still wait
    // to be moved in under it: this unlock does it, as the app's would.
    try {
        co_await finishSwitchedChange(
            backend.client(), vault.masterPassword, vault.salt, KeyChangeSweep::IfStaged, completionNotice());
    } catch (const NetworkException &) {
        // Offline (the vault opened from the device's copy): the next unlock that reaches
        // the backend does it.
    }
    co_await sendWaitingChanges(backend, vault);
    co_return vault;
}

QCoro::Task<QList<Passwords>> decryptedEntries(CliBackend &backend, const UnlockedVault &vault)
{
    const QList<Passwords> rows = co_await backend.supaBase().allPasswords();
    try {
        co_return decryptedRows(rows, vault);
    } catch (const WrongMasterPasswordException &) {
        // A row a client wrote under the keys before the last change of the master
        // password, before it learnt of the change: re-encrypted, then read again.
    }
    co_await refuseKeysFromBeforeAChange(backend, vault);
    std::optional<MasterPasswordChange::Finished> swept;
    try {
        swept = co_await finishSwitchedChange(
            backend.client(), vault.masterPassword, vault.salt, KeyChangeSweep::Always, completionNotice());
    } catch (const std::exception &) {
        // Offline or refused: what the user learns is that the rows do not open.
    }
    if (!swept || swept->moved + swept->rewritten == 0)
        throw WrongMasterPasswordException();
    co_return decryptedRows(co_await backend.supaBase().allPasswords(), vault);
}
