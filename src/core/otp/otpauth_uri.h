#pragma once

#include "core/otp/totp.h"

#include <QString>
#include <QStringView>

// Reads a one-time-code secret as users paste it and exporters write it: an
// otpauth://totp/ URI (secret, algorithm, digits, period, issuer, label; defaults SHA1, 6
// digits, 30 s) or a bare Base32 secret with the defaults. Throws OtpSecretError naming the
// fault: an empty or overlong text, a counter-based (HOTP) or other unknown code type, a
// missing secret or one that is not Base32, an unknown algorithm, digits outside 6..8, a
// period that is not a whole number of seconds above 0, an overlong secret, issuer or label.
TotpParameters parseOtpSecret(QStringView text);

// The URI an entry stores: otpauth://totp/ with the issuer and label as the path, then
// secret, issuer (when set), algorithm, digits and period. parseOtpSecret reads it back to
// the same parameters.
QString toOtpauthUri(const TotpParameters &parameters);

// The bounds of what parseOtpSecret accepts. A QR code holds at most about 3 KB; the text
// bound leaves room for the URI toOtpauthUri writes from the largest accepted parameters
// (every character of issuer and label percent-encoded), so a stored URI always reads back.
inline constexpr qsizetype maxOtpSecretBytes = 512;
inline constexpr qsizetype maxOtpNameLength = 256;
inline constexpr qsizetype maxOtpSecretText = 8192;
