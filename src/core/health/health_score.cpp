#include "core/health/health_score.h"

#include <QSet>

#include <cmath>

namespace {

// Entries are told apart by id: breach outcomes carry the entries of an earlier
// decryption, so object identity would not match. Entries not stored yet have no id and
// are told apart by position.
class FlaggedEntries
{
public:
    explicit FlaggedEntries(const QList<Passwords> &analysed)
        : m_analysed(analysed)
    {
        m_analysedIds.reserve(analysed.size());
        m_ids.reserve(analysed.size());
        for (const Passwords &entry : analysed) {
            if (entry.id)
                m_analysedIds.insert(*entry.id);
        }
    }

    void flag(const Passwords &entry)
    {
        if (entry.id) {
            if (m_analysedIds.contains(*entry.id))
                m_ids.insert(*entry.id);
            return;
        }
        const qsizetype position = m_analysed.indexOf(entry);
        if (position >= 0)
            m_positions.insert(position);
    }

    qsizetype size() const { return m_ids.size() + m_positions.size(); }

private:
    const QList<Passwords> &m_analysed;
    QSet<qint64> m_analysedIds;
    QSet<qint64> m_ids;
    QSet<qsizetype> m_positions;
};

} // namespace

int vaultHealthScore(const SecurityHealthReport &report, const std::optional<QList<BreachCheckOutcome>> &breachOutcomes)
{
    const qsizetype total = report.totalCount();
    if (total == 0)
        return 100;
    FlaggedEntries flagged(report.entries);
    for (const Passwords &entry : report.weakPasswords)
        flagged.flag(entry);
    for (const QList<Passwords> &group : report.reusedGroups) {
        for (const Passwords &entry : group)
            flagged.flag(entry);
    }
    for (const Passwords &entry : report.oldPasswords)
        flagged.flag(entry);
    if (breachOutcomes) {
        for (const BreachCheckOutcome &outcome : *breachOutcomes) {
            if (outcome.isBreached())
                flagged.flag(outcome.entry);
        }
    }
    // Difference, then division, then × 100, rounding halves away from zero: 7/8 gives 88.
    const double share = double(total - flagged.size()) / double(total);
    return int(std::round(share * 100.0));
}

HealthBand healthBand(int score)
{
    if (score >= 90)
        return {QStringLiteral("Eccellente"), 0xFF43A047};
    if (score >= 70)
        return {QStringLiteral("Buono"), 0xFF689F38};
    if (score >= 40)
        return {QStringLiteral("Da migliorare"), 0xFFF57C00};
    return {QStringLiteral("Critico"), 0xFFD32F2F};
}
