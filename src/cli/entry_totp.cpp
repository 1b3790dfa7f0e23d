/*
 * Turns an entry's stored OTP secret into the code for the current second; a missing secret and an
 * unreadable one both end as a CliFailure with exit code Failure, so callers meet one exception
 * type.
 */
#include "cli/entry_totp.h"

#include "cli/cli_failure.h"
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"

#include <QDateTime>

TotpParameters totpParametersOf(const Passwords &entry)
{
    if (entry.extras.totp.isEmpty()) {
        throw CliFailure(ExitCode::Failure,
            QStringLiteral("La voce «%1» non ha un segreto OTP (edit --totp lo aggiunge).").arg(entry.provider));
    }
    try {
        return parseOtpSecret(entry.extras.totp);
    } catch (const OtpSecretError &refused) {
        throw CliFailure(ExitCode::Failure, QStringLiteral("Segreto OTP della voce non valido: ") + refused.message());
    }
}

QString currentTotpCode(const Passwords &entry)
{
    return totpCode(totpParametersOf(entry), QDateTime::currentSecsSinceEpoch());
}
