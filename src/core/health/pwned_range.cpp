/*
 * Prepares the hash parts for a breach lookup and later reads the count for one suffix out of the
 * answer text. The answer is walked line by line, with countOf judging each line, and the first
 * line that names the suffix ends the search. No state is kept between calls.
 */
#include "core/health/pwned_range.h"

#include <QCryptographicHash>

PwnedHashParts pwnedHashParts(const QString &password)
{
    const QString hex
        = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
    return {hex.left(5), hex.mid(5)};
}

namespace {

// `matched` is written only on agreement, so the caller must start it as false. It separates a
// listed suffix whose count is 0 from a line about another suffix.
qint64 countOf(QStringView line, const QString &suffix, bool *matched)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return 0;
    if (line.left(colon).trimmed().toString().toUpper() != suffix)
        return 0;
    *matched = true;
    bool ok = false;
    const qint64 count = line.mid(colon + 1).trimmed().toLongLong(&ok, 10);
    return ok ? count : 0;
}

} // namespace

qint64 breachCountInRangeAnswer(const QString &answer, const QString &suffix)
{
    const QStringView text(answer);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        bool matched = false;
        const qint64 count = countOf(text.mid(start, end - start), suffix, &matched);
        if (matched)
            return count;
        if (end >= text.size())
            break;
        // CRLF is one line end; a lone CR or LF is one too.
        start = end + ((text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n') ? 2 : 1);
    }
    return 0;
}
