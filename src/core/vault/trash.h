#pragma once

#include "core/vault/passwords.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The trash: an entry with a deletion time (`eliminato`) is out of every list and report,
// and is deleted for ever kTrashDays after that time.
namespace trash {

inline constexpr int kTrashDays = 30;

// The deletion time as the trash writes it: UTC with milliseconds, "2027-01-04T09:46:10.123Z".
QString stamp(const QDateTime &when);

// Entries not in the trash, and those in it, each in input order.
QList<Passwords> outsideTrash(const QList<Passwords> &entries);
QList<Passwords> inTrash(const QList<Passwords> &entries);

// Whole days left before the entry is purged at `now`: kTrashDays on the day of deletion,
// 1 on its last day, 0 once due. None for an entry not in the trash. An unreadable
// deletion time counts as due, so no entry stays in the trash for ever.
std::optional<int> daysLeft(const Passwords &entry, const QDateTime &now);
bool purgeDue(const Passwords &entry, const QDateTime &now);

} // namespace trash
