#include "core/vault/entry_display.h"

#include "core/vault/iso_instant.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace entry_display {
namespace {
// Whether the text carries a zone: one can only follow the time, which comes after the
// "T", "t" or space that ends the date (a date alone holds "-" of its own).
bool hasZone(const QString &text)
{
    const qsizetype separator = text.indexOf(QRegularExpression(QStringLiteral("[Tt ]")));
    if (separator < 0)
        return false;
    const QStringView time = QStringView(text).mid(separator + 1);
    return time.contains(u'Z') || time.contains(u'z') || time.contains(u'+') || time.contains(u'-');
}
} // namespace

namespace {

// "{prefix} 7 mar 2025" for the date of an ISO time, as createdLabel describes.
std::optional<QString> dateLabel(const char *prefix, const std::optional<QString> &time)
{
    static const char *const months[]
        = {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"};
    const QString text = time.value_or(QString());
    const std::optional<qint64> instant = parseIsoInstant(text);
    if (!instant)
        return std::nullopt;
    // Without a zone the reader took the text as local time: the local date is the one written.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(
        *instant / 1000, hasZone(text) ? QTimeZone::utc() : QTimeZone::systemTimeZone());
    const QDate date = moment.date();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromLatin1(prefix))
        .arg(date.day())
        .arg(QString::fromLatin1(months[date.month() - 1]))
        .arg(date.year());
}

} // namespace

std::optional<QString> createdLabel(const std::optional<QString> &creato)
{
    return dateLabel("Aggiunta il", creato);
}

std::optional<QString> replacedLabel(const QString &replaced)
{
    return dateLabel("Sostituita il", replaced);
}

QString notVisiblePassword(const QString &password)
{
    return QString(password.size(), u'*');
}

} // namespace entry_display
