/*
 * Turns an account label into one or two avatar letters. The trimmed label is split at white
 * space, and a lone word with "@" is split again on the part before it. Both splits share one
 * helper that leaves out empty pieces, so the first character of a piece can be read without a
 * length check.
 */
#include "core/accounts/account_initials.h"

#include <QStringList>

namespace {

// Pieces of `text` between runs of the separators `isSeparator` accepts; no empty piece.
template<typename Predicate> QStringList splitAtRuns(QStringView text, Predicate isSeparator)
{
    QStringList pieces;
    QString current;
    for (const QChar c : text) {
        if (isSeparator(c)) {
            // Empty at a leading separator or at the second of two in a row, so "a..b" gives just
            // "a" and "b".
            if (!current.isEmpty())
                pieces.append(std::exchange(current, QString()));
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

// The first character, kept whole when it is a surrogate pair, upper-cased.
QString firstCharacterUpper(const QString &word)
{
    const qsizetype length = word.size() > 1 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate() ? 2 : 1;
    return word.left(length).toUpper();
}

} // namespace

QString accountInitials(const QString &label)
{
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    QStringList words = splitAtRuns(trimmed, [](QChar c) { return c.isSpace(); });
    if (words.size() == 1 && words.first().contains(u'@')) {
        const QString localPart = words.first().section(u'@', 0, 0);
        words = splitAtRuns(localPart, [](QChar c) { return c == u'.' || c == u'_' || c == u'-'; });
    }
    if (words.isEmpty())
        return QStringLiteral("?");
    if (words.size() == 1)
        return firstCharacterUpper(words.first());
    return firstCharacterUpper(words.at(0)) + firstCharacterUpper(words.at(1));
}
