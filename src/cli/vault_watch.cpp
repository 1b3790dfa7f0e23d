/*
 * Shows the vault's rows again at each change, by running a local event loop that ends on a
 * termination request or when decrypting or showing fails; stream errors are only reported.
 */
#include "cli/vault_watch.h"

#include "cli/cli_backend.h"
#include "cli/failure_report.h"
#include "cli/terminal.h"
#include "cli/termination_signal.h"
#include "cli/unlocked_vault.h"
#include "core/vault/decrypt_passwords.h"

#include <QEventLoop>

QCoro::Task<> watchVault(
    CliBackend &backend, const UnlockedVault &vault, std::function<void(const QList<Passwords> &)> show)
{
    std::shared_ptr<PasswordsStream> stream = backend.supaBase().watchPasswords();
    DecryptCache cache;
    QEventLoop loop;
    std::exception_ptr failure;
    QObject::connect(stream.get(), &PasswordsStream::passwordsChanged, &loop, [&](const QList<Passwords> &rows) {
        try {
            show(cache.decrypt(rows, vault.masterPassword, vault.salt));
        } catch (...) {
            // An exception must not pass through Qt's signal delivery, so it is kept here and
            // thrown again after the loop, once the cache is wiped.
            failure = std::current_exception();
            loop.quit();
        }
    });
    QObject::connect(stream.get(), &PasswordsStream::error, &loop, [](const QString &text) {
        terminal::writeError(QStringLiteral("Aggiornamento non ricevuto: %1\n").arg(text));
    });
    quitOnTermination(loop);
    loop.exec();
    cache.wipe();
    if (failure)
        std::rethrow_exception(failure);
    co_return;
}
