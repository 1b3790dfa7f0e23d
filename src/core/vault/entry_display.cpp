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

std::optional<QString> createdLabel(const std::optional<QString> &creato)
{
    static const char *const months[]
        = {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"};
    const QString text = creato.value_or(QString());
    const std::optional<qint64> instant = parseIsoInstant(text);
    if (!instant)
        return std::nullopt;
    // Without a zone the reader took the text as local time: the local date is the one written.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(
        *instant / 1000, hasZone(text) ? QTimeZone::utc() : QTimeZone::systemTimeZone());
    const QDate date = moment.date();
    return QStringLiteral("Aggiunta il %1 %2 %3")
        .arg(date.day())
        .arg(QString::fromLatin1(months[date.month() - 1]))
        .arg(date.year());
}

QString notVisiblePassword(const QString &password)
{
    return QString(password.size(), u'*');
}

} // namespace entry_display
