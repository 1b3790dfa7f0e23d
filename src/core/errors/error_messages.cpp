#include "core/errors/error_messages.h"

#include <initializer_list>

namespace error_messages {
namespace {

struct CodeRow
{
    const char16_t *code;
    const char16_t *message;
};

const char16_t kTooManyAttempts[] = u"Troppi tentativi. Riprova tra qualche minuto.";
const char16_t kAccountExists[] = u"Esiste già un account con questa email.";
const char16_t kWeakPassword[] = u"La password scelta non è abbastanza sicura.";
const char16_t kSignupDisabled[] = u"Le nuove registrazioni sono temporaneamente disabilitate.";
const char16_t kOtpDisabled[] = u"Verifica non disponibile al momento. Riprova più tardi.";
const char16_t kOtpInvalid[] = u"Codice OTP non valido. Controlla di averlo copiato correttamente.";

// The message of the failure's code in `rows`, `otherwise` for any other code or none.
QString messageFor(const FailureInfo &failure, std::initializer_list<CodeRow> rows, const QString &otherwise)
{
    for (const CodeRow &row : rows) {
        if (failure.code == QStringView(row.code))
            return QString::fromUtf16(row.message);
    }
    return otherwise;
}

} // namespace

QString authErrorMessage(const FailureInfo &failure, const QString &fallback)
{
    if (!failure.isAuthError)
        return kConnectionError;
    return messageFor(failure,
                      {{u"over_request_rate_limit", kTooManyAttempts},
                       {u"over_email_send_rate_limit", kTooManyAttempts},
                       {u"user_banned", u"Questo account è stato sospeso. Contatta l'assistenza."}},
                      fallback);
}

QString registerErrorMessage(const FailureInfo &failure)
{
    if (!failure.isAuthError)
        return kConnectionError;
    return messageFor(failure,
                      {{u"user_already_exists", kAccountExists},
                       {u"email_exists", kAccountExists},
                       {u"weak_password", kWeakPassword},
                       {u"over_request_rate_limit", kTooManyAttempts},
                       {u"over_email_send_rate_limit", kTooManyAttempts},
                       {u"signup_disabled", kSignupDisabled},
                       {u"email_provider_disabled", kSignupDisabled}},
                      QStringLiteral("Registrazione non riuscita. Riprova."));
}

QString confirmationErrorMessage(const FailureInfo &failure)
{
    if (!failure.isAuthError)
        return kConnectionError;
    return messageFor(
        failure,
        {{u"otp_expired", u"Il codice è scaduto. Torna alla pagina di accesso per riceverne uno nuovo."},
         {u"otp_disabled", kOtpDisabled},
         {u"over_request_rate_limit", kTooManyAttempts}},
        QString::fromUtf16(kOtpInvalid));
}

QString recoveryErrorMessage(const FailureInfo &failure)
{
    if (!failure.isAuthError)
        return kConnectionError;
    return messageFor(failure,
                      {{u"otp_expired", u"Il codice è scaduto. Richiedi un nuovo link dalla pagina di accesso."},
                       {u"otp_disabled", kOtpDisabled},
                       {u"same_password", u"La nuova password deve essere diversa da quella attuale."},
                       {u"weak_password", kWeakPassword},
                       {u"over_request_rate_limit", kTooManyAttempts}},
                      QString::fromUtf16(kOtpInvalid));
}

QString friendlyError(const FailureInfo &failure)
{
    if (failure.isAuthError) {
        return messageFor(
            failure,
            {{u"over_request_rate_limit", kTooManyAttempts},
             {u"identity_already_exists", u"Questo account Google è già collegato a un altro utente."},
             {u"manual_linking_disabled", u"Il collegamento manuale degli account non è disponibile al momento."},
             {u"single_identity_not_deletable", u"Non puoi scollegare l'unico metodo di accesso rimasto."},
             {u"email_conflict_identity_not_deletable",
              u"Impossibile scollegare: causerebbe un conflitto con l'email dell'account."}},
            QStringLiteral("Operazione non riuscita. Riprova."));
    }
    QString text = failure.text;
    const qsizetype prefix = text.indexOf(QStringLiteral("Exception: "));
    if (prefix >= 0)
        text.remove(prefix, 11);
    return text;
}

} // namespace error_messages
