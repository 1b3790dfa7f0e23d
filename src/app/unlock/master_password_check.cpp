/*
 * Decides whether a master password is accepted and hands an accepted one to the notifier. If the
 * vault has an encrypted field, the password must decrypt it; if not, it is a first choice and
 * must meet the strength rule. An empty result means accepted and saved, while a string is the
 * message to show the user.
 */
#include "app/unlock/master_password_check.h"

#include "app/shell/startup_trace.h"
#include "app/state/master_password_notifier.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/crypto/encryption_helper.h"
#include "core/generator/password_strength.h"
#include "core/generator/string_validators.h"

#include <QCoroFuture>

bool meetsMasterPasswordRule(const QString &password)
{
    return StringValidators::meetsPasswordRequirement(password, ClassFlags::all())
        && isStrongEnough(isStrong(password));
}

namespace {

// Decrypting the probe field is the check; its plain text is not used.
QCoro::Task<std::optional<QString>> checkAgainstField(QString field, QString password, QByteArray salt)
{
    // The keys are derived with the iteration count stored in the field itself. Awaiting the
    // future suspends the coroutine, so the slow derivation doesn't hold up the calling thread.
    if (const std::optional<int> iterations = EncryptionHelper::iterationsOf(field)) {
        QFuture<void> warming = EncryptionHelper::warmUpKeys(password, salt, *iterations);
        co_await warming;
    }
    try {
        EncryptionHelper::decryptData(field, password, salt);
    } catch (const WrongMasterPasswordException &) {
        co_return QStringLiteral("Master password errata. Riprova.");
    } catch (const InvalidCiphertextException &) {
        co_return QStringLiteral("Il record salvato nel database risulta danneggiato e non può essere verificato.");
    }
    co_return std::nullopt;
}

} // namespace

// The values are taken by copy because the coroutine outlives the call expression; the notifier is
// a reference and must stay alive until the task ends.
QCoro::Task<std::optional<QString>> verifyAndSaveMasterPassword(
    QString password, MasterPasswordNotifier &notifier, QByteArray salt, AnyEncryptedField anyEncryptedField)
{
    try {
        const std::optional<QString> field = co_await anyEncryptedField();
        // The strength rule applies only here, so an existing password that falls short of it
        // still unlocks its vault.
        if (!field) {
            if (!meetsMasterPasswordRule(password))
                co_return QStringLiteral("Scegli una password che rispetti tutti i requisiti.");
        } else {
            const std::optional<QString> refused = co_await checkAgainstField(*field, password, salt);
            if (refused)
                co_return refused;
        }
        StartupTrace::mark("unlock-checked");
        // Reached only after a check has passed, so a refused password never replaces the current
        // one.
        co_await notifier.setMasterPassword(password);
        StartupTrace::mark("unlock-saved");
        co_return std::nullopt;
    } catch (const std::exception &error) {
        co_return QStringLiteral("Impossibile contattare il server. Controlla la connessione e riprova.\n(")
            + QString::fromUtf8(error.what()) + QLatin1Char(')');
    }
}
