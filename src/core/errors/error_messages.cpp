/*
 * Turns a FailureInfo into the Italian notice a screen shows. The sign-in, sign-up, confirmation
 * and recovery functions each hand their own table and default text to authMessageFor, which
 * settles device, key and connection failures before messageFor searches the table by code.
 * friendlyError follows its own order and ends in the failure's own text instead of the connection
 * notice. The tables are constant and nothing is kept between calls.
 */
#include "core/errors/error_messages.h"

#include <span>

namespace error_messages {
namespace {

// Plain pointers to static literals let the tables be constexpr; a QString is built only for the
// row that matches.
struct CodeRow
{
    const char16_t *code;
    const char16_t *message;
};

constexpr char16_t kTooManyAttempts[] = u"Troppi tentativi. Riprova tra qualche minuto.";
constexpr char16_t kAccountExists[] = u"Esiste già un account con questa email.";
constexpr char16_t kWeakPassword[] = u"La password scelta non è abbastanza sicura.";
constexpr char16_t kSignupDisabled[] = u"Le nuove registrazioni sono temporaneamente disabilitate.";
constexpr char16_t kOtpDisabled[] = u"Verifica non disponibile al momento. Riprova più tardi.";
constexpr char16_t kOtpInvalid[] = u"Codice OTP non valido. Controlla di averlo copiato correttamente.";
// A hosted backend answers "otp_expired" for a mistyped code as for an expired one, so the
// text holds for both.
constexpr char16_t kOtpExpired[] = u"Codice non valido o scaduto. Controlla il codice o richiedine uno nuovo.";

constexpr CodeRow kSignInRows[] = {
    {u"over_request_rate_limit", kTooManyAttempts},
    {u"over_email_send_rate_limit", kTooManyAttempts},
    {u"user_banned", u"Questo account è stato sospeso. Contatta l'assistenza."},
};

// Codes that mean the same to the user share one constant, so their wording cannot drift apart.
constexpr CodeRow kRegisterRows[] = {
    {u"user_already_exists", kAccountExists},
    {u"email_exists", kAccountExists},
    {u"weak_password", kWeakPassword},
    {u"over_request_rate_limit", kTooManyAttempts},
    {u"over_email_send_rate_limit", kTooManyAttempts},
    {u"signup_disabled", kSignupDisabled},
    {u"email_provider_disabled", kSignupDisabled},
};

constexpr CodeRow kConfirmationRows[] = {
    {u"otp_expired", kOtpExpired},
    {u"otp_disabled", kOtpDisabled},
    {u"over_request_rate_limit", kTooManyAttempts},
};

constexpr CodeRow kRecoveryRows[] = {
    {u"otp_expired", kOtpExpired},
    {u"otp_disabled", kOtpDisabled},
    {u"same_password", u"La nuova password deve essere diversa da quella attuale."},
    {u"weak_password", kWeakPassword},
    {u"over_request_rate_limit", kTooManyAttempts},
};

// Read by friendlyError alone, which replaces any code not listed here with its own generic text.
constexpr CodeRow kSettingsRows[] = {
    {u"over_request_rate_limit", kTooManyAttempts},
    {u"identity_already_exists", u"Questo account Google è già collegato a un altro utente."},
    {u"manual_linking_disabled", u"Il collegamento manuale degli account non è disponibile al momento."},
    {u"single_identity_not_deletable", u"Non puoi scollegare l'unico metodo di accesso rimasto."},
    {u"email_conflict_identity_not_deletable",
        u"Impossibile scollegare: causerebbe un conflitto con l'email dell'account."},
};

// The message of the failure's code in `rows`, `otherwise` for any other code or none.
QString messageFor(const FailureInfo &failure, std::span<const CodeRow> rows, const QString &otherwise)
{
    // The first match wins, so a code repeated in a table would show only its earlier row. An
    // empty code matches no row, because every row has a non-empty code, and so ends in
    // `otherwise`.
    for (const CodeRow &row : rows) {
        if (failure.code == QStringView(row.code))
            return QString::fromUtf16(row.message);
    }
    return otherwise;
}

// The sign-up and code tables: every failure that is not an authentication error is a
// connection problem, but for the device's own keyring failing (saving the session it just
// opened), which would be misread as the network's.
QString authMessageFor(const FailureInfo &failure, std::span<const CodeRow> rows, const QString &otherwise)
{
    // Tested first because FailureInfo::deviceStore leaves isAuthError false: further down, a
    // keyring failure would come out as kConnectionError.
    if (failure.isDeviceStore)
        return failure.text;
    // Comes before the isAuthError test, so the key notice wins whether or not the failure is also
    // marked as an authentication error.
    if (failure.apiKeyRefused)
        return kApiKeyRefused;
    // The code counts only when isAuthError is set. With kRegisterRows, "weak_password" gives
    // kWeakPassword if the flag is set, and kConnectionError if it is not.
    return failure.isAuthError ? messageFor(failure, rows, otherwise) : kConnectionError;
}

} // namespace

QString authErrorMessage(const FailureInfo &failure, const QString &fallback)
{
    return authMessageFor(failure, kSignInRows, fallback);
}

QString registerErrorMessage(const FailureInfo &failure)
{
    return authMessageFor(failure, kRegisterRows, QStringLiteral("Registrazione non riuscita. Riprova."));
}

QString confirmationErrorMessage(const FailureInfo &failure)
{
    // A code outside the table, or none, is reported as a wrong OTP, the likeliest cause on a
    // screen that checks one.
    return authMessageFor(failure, kConfirmationRows, QString::fromUtf16(kOtpInvalid));
}

QString recoveryErrorMessage(const FailureInfo &failure)
{
    return authMessageFor(failure, kRecoveryRows, QString::fromUtf16(kOtpInvalid));
}

QString friendlyError(const FailureInfo &failure)
{
    // isDeviceStore needs no test here: such a failure is not an authentication error, so it
    // reaches the last line and shows its own text.
    if (failure.apiKeyRefused)
        return kApiKeyRefused;
    if (failure.isAuthError)
        return messageFor(failure, kSettingsRows, QStringLiteral("Operazione non riuscita. Riprova."));
    return shownFailureText(failure.text);
}

QString shownFailureText(QString failureText)
{
    static const QString prefix = QStringLiteral("Exception: ");
    // The parameter is a copy, so the removal leaves the caller's text alone. Only the first
    // marker goes: "Exception: Exception: x" becomes "Exception: x", and a text without it returns
    // unchanged.
    if (const qsizetype at = failureText.indexOf(prefix); at >= 0)
        failureText.remove(at, prefix.size());
    return failureText;
}

} // namespace error_messages
