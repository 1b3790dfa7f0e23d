#pragma once

#include "core/health/breach_check.h"
#include "core/health/security_health_report.h"

#include <QList>
#include <QString>

#include <optional>

// The vault's health from 0 to 100: the share of entries with no finding. Every flagged
// entry costs the same, however many findings it has. An empty vault scores 100.
// `breachOutcomes` is none while no breach check is known; a breached outcome flags the
// entry of the same id, and only while that entry is still among the analysed ones.
int vaultHealthScore(
    const SecurityHealthReport &report, const std::optional<QList<BreachCheckOutcome>> &breachOutcomes);

// The named band of a score and its colour (opaque ARGB).
struct HealthBand
{
    QString label;
    quint32 color;
};

// 90+ "Eccellente", 70+ "Buono", 40+ "Da migliorare", below "Critico".
HealthBand healthBand(int score);
