#include "core/health/password_groups.h"

#include <QHash>

#include <vector>

QList<QList<Passwords>> groupByPassword(const QList<Passwords> &entries, qsizetype minimumSize)
{
    // First pass: a group number per entry, numbered in order of first appearance. Only
    // the groups that are kept are built, so a vault of distinct passwords costs no list
    // per entry.
    QHash<QString, qsizetype> groupOfPassword;
    groupOfPassword.reserve(entries.size());
    std::vector<qsizetype> groupOfEntry(size_t(entries.size()), -1);
    std::vector<qsizetype> sizes;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &password = entries.at(i).password;
        if (password.isEmpty())
            continue;
        qsizetype &numberPlusOne = groupOfPassword[password]; // 0: seen for the first time
        if (numberPlusOne == 0) {
            sizes.push_back(0);
            numberPlusOne = qsizetype(sizes.size());
        }
        groupOfEntry[size_t(i)] = numberPlusOne - 1;
        ++sizes[size_t(numberPlusOne - 1)];
    }

    std::vector<qsizetype> slotOfGroup(sizes.size(), -1);
    QList<QList<Passwords>> groups;
    for (size_t g = 0; g < sizes.size(); ++g) {
        if (sizes[g] >= minimumSize) {
            slotOfGroup[g] = groups.size();
            groups.append(QList<Passwords>());
            groups.last().reserve(sizes[g]);
        }
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype group = groupOfEntry[size_t(i)];
        if (group >= 0 && slotOfGroup[size_t(group)] >= 0)
            groups[slotOfGroup[size_t(group)]].append(entries.at(i));
    }
    return groups;
}
