#include "app/health/rail_health_score.h"

#include "app/shell/failure_log.h"
#include "app/state/breach_check_cache.h"
#include "app/vault/decrypted_vault_feed.h"
#include "core/health/health_score.h"
#include "core/health/security_health_report.h"

RailHealthScore::RailHealthScore(QObject *parent)
    : RailHealthScore(AppServices::current(), parent)
{ }

RailHealthScore::RailHealthScore(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // A screen drawn without a signed-in device (a test of one page) has no vault to score.
    if (!services.backend || !services.masterPassword || !services.salt || !services.breaches)
        return;
    try {
        m_feed = std::make_unique<DecryptedVaultFeed>(services);
    } catch (const std::exception &error) {
        // No one signed in (a page drawn on its own): nothing to score, and no reason to fail.
        logFailure("Punteggio di sicurezza non disponibile", error);
        return;
    }
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &RailHealthScore::refresh);
    connect(m_services.breaches, &BreachCheckCache::changed, this, &RailHealthScore::refresh);
    refresh();
}

RailHealthScore::~RailHealthScore() = default;

void RailHealthScore::refresh()
{
    const bool ready = m_feed && m_feed->state() == DecryptedVaultFeed::Ready && !m_feed->entries().isEmpty();
    m_scored = ready;
    if (ready)
        m_score = vaultHealthScore(buildSecurityHealthReport(m_feed->entries()), m_services.breaches->results());
    emit changed();
}

QString RailHealthScore::bandLabel() const
{
    return healthBand(m_score).label;
}

QColor RailHealthScore::bandColor() const
{
    return QColor::fromRgba(healthBand(m_score).color);
}
