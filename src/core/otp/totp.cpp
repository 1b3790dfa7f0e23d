/*
 * Computes time-based codes: the Unix time becomes a step number, HMAC over that number gives a
 * digest, and four of its bytes are cut down to decimal digits. Nothing here reads the clock or
 * keeps state, so passing one second to both totpCode and totpSecondsLeft gives a matching code
 * and countdown.
 */
#include "core/otp/totp.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <stdexcept>

namespace {

const EVP_MD *digestOf(OtpAlgorithm algorithm)
{
    switch (algorithm) {
    case OtpAlgorithm::Sha256:
        return EVP_sha256();
    case OtpAlgorithm::Sha512:
        return EVP_sha512();
    case OtpAlgorithm::Sha1:
        break;
    }
    return EVP_sha1();
}

// The period must not be 0. With period 30, second 59 is in step 1 and second 60 in step 2.
qint64 timeStep(int period, qint64 unixSeconds)
{
    return unixSeconds <= 0 ? 0 : unixSeconds / period;
}

} // namespace

QString totpCode(const TotpParameters &parameters, qint64 unixSeconds)
{
    const quint64 counter = quint64(timeStep(parameters.period, unixSeconds));
    unsigned char message[8];
    // Most significant byte first, as the RFC requires: step 1 is seven zero bytes, then 1.
    for (int i = 0; i < 8; ++i)
        message[i] = static_cast<unsigned char>(counter >> (8 * (7 - i)));

    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!HMAC(digestOf(parameters.algorithm), parameters.secret.constData(), int(parameters.secret.size()), message,
            sizeof message, mac, &macLength))
        throw std::runtime_error("OpenSSL: HMAC del codice monouso non riuscito.");

    // RFC 4226 dynamic truncation: the low nibble of the last byte picks four bytes.
    const unsigned offset = mac[macLength - 1] & 0x0F;
    // The offset is at most 15, so the last byte read is 18, inside even SHA-1's 20 bytes. Masking
    // the top bit leaves a 31-bit value.
    const quint32 binary = (quint32(mac[offset] & 0x7F) << 24) | (quint32(mac[offset + 1]) << 16)
        | (quint32(mac[offset + 2]) << 8) | quint32(mac[offset + 3]);
    quint32 modulus = 1;
    for (int i = 0; i < parameters.digits; ++i)
        modulus *= 10;
    // Padding keeps leading zeros: a remainder of 42 with 6 digits is "000042".
    return QStringLiteral("%1").arg(binary % modulus, parameters.digits, 10, QLatin1Char('0'));
}

int totpSecondsLeft(int period, qint64 unixSeconds)
{
    // With period 30, second 59 leaves 1 and second 60 leaves the full 30.
    if (unixSeconds <= 0)
        return period;
    return period - int(unixSeconds % period);
}

QString otpAlgorithmName(OtpAlgorithm algorithm)
{
    switch (algorithm) {
    case OtpAlgorithm::Sha256:
        return QStringLiteral("SHA256");
    case OtpAlgorithm::Sha512:
        return QStringLiteral("SHA512");
    case OtpAlgorithm::Sha1:
        break;
    }
    return QStringLiteral("SHA1");
}
