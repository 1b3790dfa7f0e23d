#include "core/health/security_health_report.h"

#include "core/generator/guessability.h"
#include "core/generator/password_strength.h"
#include "core/health/password_groups.h"
#include "core/health/password_rating_cache.h"
#include "core/vault/iso_instant.h"

#include <vector>

// An entry has one password and so sits in at most one group, which makes the plain sum free of
// duplicates: groups of 2 and 3 entries give 5.
qsizetype SecurityHealthReport::reusedCount() const
{
    qsizetype count = 0;
    for (const QList<Passwords> &group : reusedGroups)
        count += group.size();
    return count;
}

namespace {

// The entries `keep` accepts, in input order. The positions are gathered first so the
// result is allocated once: on a large vault a growing list of entries would be moved
// and re-mapped several times over.
template<typename Predicate> QList<Passwords> entriesWhere(const QList<Passwords> &entries, Predicate keep)
{
    std::vector<qsizetype> kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (keep(entries.at(i)))
            kept.push_back(i);
    }
    QList<Passwords> result;
    result.reserve(qsizetype(kept.size()));
    for (const qsizetype i : kept)
        result.append(entries.at(i));
    return result;
}

} // namespace

QList<Passwords> findWeakPasswords(const QList<Passwords> &entries, PasswordRatingCache *ratings)
{
    if (!ratings)
        return entriesWhere(entries,
            [](const Passwords &entry) { return !isStrongEnough(guessability::passwordRating(entry.password)); });
    QList<Passwords> weak = entriesWhere(
        entries, [ratings](const Passwords &entry) { return !isStrongEnough(ratings->ratingOf(entry)); });
    ratings->dropUnused();
    return weak;
}

QList<QList<Passwords>> findReusedPasswords(const QList<Passwords> &entries)
{
    return groupByPassword(entries, 2);
}

QList<Passwords> findOldPasswords(const QList<Passwords> &entries, const QDateTime &now)
{
    const qint64 cutOff = now.toMSecsSinceEpoch() * 1000 - kOldPasswordAgeMicros;
    return entriesWhere(entries, [cutOff](const Passwords &entry) {
        // An imported or restored entry's own creation time, where its vault of origin gave
        // one: the backend stamps the day of the import as `creato`.
        const QString since = entry.extras.created.isEmpty() ? entry.creato.value_or(QString()) : entry.extras.created;
        const std::optional<qint64> created = parseIsoInstant(since);
        return created && *created < cutOff;
    });
}

bool hasTwoFactor(const Passwords &entry)
{
    return !entry.extras.totp.isEmpty();
}

SecurityHealthReport buildSecurityHealthReport(
    const QList<Passwords> &entries, const QDateTime &now, PasswordRatingCache *ratings)
{
    SecurityHealthReport report;
    report.entries = entries;
    report.weakPasswords = findWeakPasswords(entries, ratings);
    report.reusedGroups = findReusedPasswords(entries);
    report.oldPasswords = findOldPasswords(entries, now);
    report.twoFactorEntries = entriesWhere(entries, hasTwoFactor);
    return report;
}
