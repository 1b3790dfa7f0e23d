/*
 * Passes the score of a shared VaultScoreSource on to QML and turns it into a label and a colour
 * through healthBand. Each getter reads the source anew, so nothing is cached here.
 */
#include "app/health/rail_health_score.h"

#include "app/health/vault_score_source.h"
#include "core/health/health_score.h"

RailHealthScore::RailHealthScore(QObject *parent)
    : RailHealthScore(AppServices::current(), parent)
{ }

RailHealthScore::RailHealthScore(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_source(VaultScoreSource::shared(services))
{
    if (m_source)
        connect(m_source.get(), &VaultScoreSource::changed, this, &RailHealthScore::changed);
}

RailHealthScore::~RailHealthScore() = default;

bool RailHealthScore::scored() const
{
    return m_source && m_source->scored();
}

int RailHealthScore::score() const
{
    // Without a source scored() is false, so this 100 only feeds the band lookups.
    return m_source ? m_source->score() : 100;
}

QString RailHealthScore::bandLabel() const
{
    return healthBand(score()).label;
}

QColor RailHealthScore::bandColor() const
{
    return QColor::fromRgba(healthBand(score()).color);
}
