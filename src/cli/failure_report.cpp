/*
 * Translates the exception a command ended with into the message and exit code that main reports.
 * The exception is thrown again and matched by type, with handlers for std::exception and for
 * anything else at the end. A failure the CLI raised itself passes through unchanged.
 */
#include "cli/failure_report.h"

#include "backend/client/backend_exceptions.h"
#include "core/config/build_config.h"
#include "core/crypto/crypto_exceptions.h"
#include "core/errors/error_messages.h"
#include "core/errors/secure_storage_error.h"

CliFailure cliFailureOf(std::exception_ptr failure)
{
    try {
        // Handlers are tried from top to bottom and the first match wins, so a derived type has to
        // stand above its base. The pointer must hold an exception; main calls this with a
        // non-null one.
        std::rethrow_exception(failure);
    } catch (const CliFailure &known) {
        // Its code and message were chosen where it was thrown: runStatus relies on this to exit
        // with Locked and an empty message.
        return known;
    } catch (const NoLocalCopyException &) {
        return CliFailure(ExitCode::Unreachable,
            QStringLiteral("Impossibile contattare il server (%1) e su questo dispositivo non c'è ancora una copia "
                           "del vault da aprire senza connessione: collegati almeno una volta.")
                .arg(BuildConfig::instance().backendUrl));
    } catch (const NetworkException &) {
        return CliFailure(ExitCode::Unreachable,
            QStringLiteral("Impossibile contattare il server (%1). Controlla la connessione e riprova.")
                .arg(BuildConfig::instance().backendUrl));
    } catch (const AuthException &refused) {
        // Outside sign-in an auth refusal is the kept session being turned down.
        Q_UNUSED(refused);
        return CliFailure(
            ExitCode::Locked, QStringLiteral("Sessione scaduta o revocata: accedi di nuovo con «velandra-cli login»."));
    } catch (const BackendException &error) {
        return CliFailure(ExitCode::Failure,
            QStringLiteral("Operazione non riuscita: ") + error_messages::friendlyError(failureInfoOf(error)));
    } catch (const SecureStorageError &) {
        return CliFailure(ExitCode::Failure,
            QStringLiteral("Archivio sicuro del dispositivo non disponibile: serve un portachiavi (Secret Service) "
                           "sbloccato nella sessione."));
    } catch (const WrongMasterPasswordException &) {
        return CliFailure(
            ExitCode::Locked, QStringLiteral("Il vault non può essere decifrato con questa master password."));
    } catch (const InvalidCiphertextException &) {
        return CliFailure(ExitCode::Failure,
            QStringLiteral("Il record salvato nel database risulta danneggiato e non può essere letto."));
    } catch (const std::exception &error) {
        return CliFailure(ExitCode::Failure, QStringLiteral("Errore imprevisto: ") + QString::fromUtf8(error.what()));
    } catch (...) { }
    // Reached when the thrown object is not a std::exception: the empty handler above falls
    // through to here.
    return CliFailure(ExitCode::Failure, QStringLiteral("Errore imprevisto."));
}
