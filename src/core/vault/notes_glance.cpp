/*
 * Drops the note lines that match a one-time-code pattern, so "PIN 12\nTOTP: abc" becomes "PIN
 * 12".
 */
#include "core/vault/notes_glance.h"

#include <QRegularExpression>
#include <QStringList>

QString notesWithoutSecrets(const QString &notes)
{
    static const QRegularExpression secret(QStringLiteral("^\\s*(totp|otp|2fa)\\s*:|otpauth://|[?&]secret="),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Notes without a match come back untouched; only filtered ones are trimmed.
    if (!notes.contains(secret))
        return notes;
    QStringList kept;
    for (const QString &line : notes.split(QLatin1Char('\n')))
        if (!line.contains(secret))
            kept.append(line);
    return kept.join(QLatin1Char('\n')).trimmed();
}
