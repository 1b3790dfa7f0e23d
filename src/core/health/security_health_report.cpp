#include "core/health/security_health_report.h"

#include "core/generator/password_strength.h"
#include "core/health/password_groups.h"
#include "core/vault/iso_instant.h"


qsizetype SecurityHealthReport::reusedCount() const
{
    qsizetype count = 0;
    for (const QList<Passwords> &group : reusedGroups)
        count += group.size();
    return count;
}

QList<Passwords> findWeakPasswords(const QList<Passwords> &entries)
{
    QList<Passwords> weak;
    for (const Passwords &entry : entries) {
        if (!isStrongEnough(isStrong(entry.password)))
            weak.append(entry);
    }
    return weak;
}

QList<QList<Passwords>> findReusedPasswords(const QList<Passwords> &entries)
{
    QList<QList<Passwords>> shared;
    for (QList<Passwords> &group : groupByPassword(entries)) {
        if (group.size() > 1)
            shared.append(std::move(group));
    }
    return shared;
}

QList<Passwords> findOldPasswords(const QList<Passwords> &entries, const QDateTime &now)
{
    const qint64 cutOff = now.toMSecsSinceEpoch() * 1000 - kOldPasswordAgeMicros;
    QList<Passwords> old;
    for (const Passwords &entry : entries) {
        const std::optional<qint64> created = parseIsoInstant(entry.creato.value_or(QString()));
        if (created && *created < cutOff)
            old.append(entry);
    }
    return old;
}

SecurityHealthReport buildSecurityHealthReport(const QList<Passwords> &entries, const QDateTime &now)
{
    SecurityHealthReport report;
    report.entries = entries;
    report.weakPasswords = findWeakPasswords(entries);
    report.reusedGroups = findReusedPasswords(entries);
    report.oldPasswords = findOldPasswords(entries, now);
    return report;
}
