#pragma once

#include <QString>

// The k-anonymity split of a password for the Pwned Passwords range API: the SHA-1 of
// its UTF-8 bytes in upper-case hexadecimal, of which only the first five digits are
// ever sent; the other 35 are looked for in the answer on the device.
struct PwnedHashParts
{
    QString prefix; // 5 digits
    QString suffix; // 35 digits
};

PwnedHashParts pwnedHashParts(const QString &password);

// The count on the answer's line for `suffix`, or 0 when no line names it. Lines end at
// LF, CRLF or a lone CR; a line is "{suffix}:{count}", compared after trimming and
// upper-casing the part before the first ":"; a count that is not a number reads as 0.
qint64 breachCountInRangeAnswer(const QString &answer, const QString &suffix);
