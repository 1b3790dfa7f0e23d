#pragma once

#include <QByteArray>
#include <QString>

// The hash a one-time code is computed with.
enum class OtpAlgorithm { Sha1, Sha256, Sha512 };

// Everything that makes an entry's time-based one-time codes (RFC 6238), as an otpauth URI
// or a bare secret describes it.
struct TotpParameters
{
    static constexpr int minDigits = 6;
    static constexpr int maxDigits = 8;

    QByteArray secret; // the decoded key, never empty
    OtpAlgorithm algorithm = OtpAlgorithm::Sha1;
    int digits = 6; // minDigits..maxDigits
    int period = 30; // seconds, at least 1
    QString issuer; // may be empty
    QString label; // the account name, may be empty

    bool operator==(const TotpParameters &) const = default;
};

// The code for the given second (Unix time), zero-padded to the parameters' digits.
// A time before 1970 counts as 1970.
QString totpCode(const TotpParameters &parameters, qint64 unixSeconds);

// Seconds until the code of the given second is replaced: period down to 1.
int totpSecondsLeft(int period, qint64 unixSeconds);

// "SHA1", "SHA256", "SHA512", as otpauth URIs name them.
QString otpAlgorithmName(OtpAlgorithm algorithm);
