#include "core/health/password_groups.h"

#include <QHash>

QList<QList<Passwords>> groupByPassword(const QList<Passwords> &entries)
{
    QHash<QString, qsizetype> groupOf;
    QList<QList<Passwords>> groups;
    for (const Passwords &entry : entries) {
        if (entry.password.isEmpty())
            continue;
        const auto found = groupOf.constFind(entry.password);
        if (found == groupOf.constEnd()) {
            groupOf.insert(entry.password, groups.size());
            groups.append({entry});
        } else {
            groups[*found].append(entry);
        }
    }
    return groups;
}
