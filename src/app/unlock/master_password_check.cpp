/*
 * Passes a typed password through checkMasterPassword() and hands it to the notifier only when no
 * refusal came back. A std::exception from either step becomes returned text, so a caller has one
 * result to look at: nullopt means both steps went through.
 */
#include "app/unlock/master_password_check.h"

#include "app/shell/startup_trace.h"
#include "app/state/master_password_notifier.h"

QCoro::Task<std::optional<QString>> verifyAndSaveMasterPassword(
    QString password, MasterPasswordNotifier &notifier, QByteArray salt, SupaBase &supaBase)
{
    try {
        const std::optional<MasterPasswordRefusal> refused = co_await checkMasterPassword(supaBase, password, salt);
        if (refused)
            co_return refused->message;
        StartupTrace::mark("unlock-checked");
        co_await notifier.setMasterPassword(password);
        StartupTrace::mark("unlock-saved");
        co_return std::nullopt;
    } catch (const std::exception &error) {
        co_return QStringLiteral("Impossibile contattare il server. Controlla la connessione e riprova.\n(")
            + QString::fromUtf8(error.what()) + QLatin1Char(')');
    }
}
