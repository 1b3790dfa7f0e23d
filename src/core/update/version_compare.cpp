/*
 * Parses three-part versions into integers and compares them; a part that cannot be read makes the
 * whole version unreadable.
 */
#include "core/update/version_compare.h"

#include <QStringList>

namespace {

// An optional sign and ASCII digits only, within 64 bits: no blanks, no "0x", no
// thousands separators.
std::optional<qint64> decimalInteger(QStringView piece)
{
    QStringView digits = piece;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Converts the piece with its sign, which was skipped only for the digit check. A value such
    // as 9223372036854775808 overflows and gives none.
    const qint64 value = piece.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<VersionParts> versionParts(const QString &version)
{
    // Empty pieces are kept, so "1..2" counts three and then fails on the middle one.
    const QStringList pieces = version.split(u'.');
    if (pieces.size() != 3)
        return std::nullopt;
    VersionParts parts {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<qint64> value = decimalInteger(pieces.at(i));
        if (!value)
            return std::nullopt;
        parts[size_t(i)] = *value;
    }
    return parts;
}

bool isNewerVersion(const QString &offered, const QString &running)
{
    const std::optional<VersionParts> a = versionParts(offered);
    const std::optional<VersionParts> b = versionParts(running);
    if (!a || !b)
        return false;
    return *a > *b; // lexicographic: the first differing part decides
}

// Needed before isNewerVersion: with its "+17" left on, the running version would be unreadable
// and no update would be offered. Text without a "+" comes back whole.
QString runningVersionFrom(const QString &productVersion)
{
    return productVersion.section(u'+', 0, 0);
}
