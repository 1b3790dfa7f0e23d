// One-time-code secrets come from pasted text, QR codes and imported files: any text must
// give parameters that make a code, or the refusal, and what is accepted survives being
// written as the URI an entry stores.
#include "core/otp/otp_secret_error.h"
#include "core/otp/otpauth_uri.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TotpParameters parameters;
    try {
        parameters = parseOtpSecret(text);
    } catch (const OtpSecretError &) {
        return 0;
    }
    if (parameters.secret.isEmpty() || parameters.period < 1 || parameters.digits < TotpParameters::minDigits
        || parameters.digits > TotpParameters::maxDigits)
        std::abort();
    if (totpCode(parameters, 1700000000).size() != parameters.digits)
        std::abort();
    const TotpParameters again = parseOtpSecret(toOtpauthUri(parameters));
    if (!(again == parameters))
        std::abort();
    return 0;
}
