#include "core/vault/trash.h"

#include "core/vault/iso_instant.h"

#include <algorithm>

namespace trash {
namespace {

constexpr qint64 kMicrosPerDay = qint64(24) * 60 * 60 * 1000 * 1000;

QList<Passwords> where(const QList<Passwords> &entries, bool wanted)
{
    // Most lists pass whole: the list itself is shared then, not a copy of its records.
    const auto passing = std::count_if(
        entries.cbegin(), entries.cend(), [wanted](const Passwords &entry) { return entry.inTrash() == wanted; });
    if (passing == entries.size())
        return entries;
    QList<Passwords> result;
    result.reserve(passing);
    for (const Passwords &entry : entries) {
        if (entry.inTrash() == wanted)
            result.append(entry);
    }
    return result;
}

} // namespace

QString stamp(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QList<Passwords> outsideTrash(const QList<Passwords> &entries)
{
    return where(entries, false);
}

QList<Passwords> inTrash(const QList<Passwords> &entries)
{
    return where(entries, true);
}

std::optional<int> daysLeft(const Passwords &entry, const QDateTime &now)
{
    if (!entry.eliminato)
        return std::nullopt;
    const std::optional<qint64> deleted = parseIsoInstant(*entry.eliminato);
    if (!deleted)
        return 0;
    const qint64 due = *deleted + kTrashDays * kMicrosPerDay;
    const qint64 left = due - now.toMSecsSinceEpoch() * 1000;
    if (left <= 0)
        return 0;
    // Rounded up: a part of a day still to go is a day left.
    return int(std::min<qint64>((left + kMicrosPerDay - 1) / kMicrosPerDay, kTrashDays));
}

bool purgeDue(const Passwords &entry, const QDateTime &now)
{
    return daysLeft(entry, now) == 0;
}

} // namespace trash
