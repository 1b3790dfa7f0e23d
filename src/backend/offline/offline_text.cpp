/*
 * Words the Italian lines about a device copy: when it was last received, and what a sign-out
 * dropped.
 */
#include "backend/offline/offline_text.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace offline_text {

QString lastSyncLine(const std::optional<QDateTime> &lastSync, const QDateTime &now)
{
    const QString prefix = u"Offline — ultima sincronizzazione "_s;
    if (!lastSync)
        return prefix + u"sconosciuta"_s;
    const QDateTime local = lastSync->toLocalTime();
    // Both dates are taken in local time: a sync at 22:30 UTC, seen two hours ahead, is 00:30 of
    // the next day and may count as today.
    const QDate today = now.toLocalTime().date();
    const QString time = local.toString(u"HH:mm"_s);
    if (local.date() == today)
        return prefix + u"oggi alle "_s + time;
    if (local.date() == today.addDays(-1))
        return prefix + u"ieri alle "_s + time;
    // The month name is Italian whatever the system's language.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    return prefix + u"il "_s + italian.toString(local.date(), u"d MMMM yyyy"_s) + u" alle "_s + time;
}

QString droppedAtSignOutLine(qsizetype count)
{
    if (count == 1)
        return u"1 modifica non ancora inviata è stata eliminata da questo dispositivo."_s;
    return QString::number(count) + u" modifiche non ancora inviate sono state eliminate da questo dispositivo."_s;
}

} // namespace offline_text
