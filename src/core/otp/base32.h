#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// RFC 4648 Base32, the alphabet one-time-code secrets are written in. Decoding takes the
// text as people copy it from a setup page: lower case, spaces between groups and the "="
// padding (or its absence) are all accepted. Any other character, a symbol after the
// padding, or a text too short to hold one byte is none.
std::optional<QByteArray> decodeBase32(QStringView text);

// Upper case, without padding: the form otpauth URIs carry.
QString encodeBase32(const QByteArray &bytes);
