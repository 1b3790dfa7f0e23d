/*
 * Computes a health score from the decrypted entries and the breach results, and lets several
 * holders share one instance. The factory returns the held source if user, backend and master
 * password notifier all match, and otherwise makes a new one. From then on the source recomputes
 * and emits changed whenever its feed or the breach cache reports a change.
 */
#include "app/health/vault_score_source.h"

#include "app/shell/failure_log.h"
#include "app/state/breach_check_cache.h"
#include "app/vault/decrypted_vault_feed.h"
#include "backend/client/backend_client.h"
#include "core/health/health_score.h"
#include "core/health/security_health_report.h"

std::shared_ptr<VaultScoreSource> VaultScoreSource::shared(const AppServices &services)
{
    if (!services.backend || !services.masterPassword || !services.salt || !services.breaches)
        return nullptr;
    const std::optional<AuthUser> user = services.backend->auth().currentUser();
    if (!user)
        return nullptr;
    // Weak, so the source and its decrypted feed go away with the last holder; the next call then
    // makes a new one.
    static std::weak_ptr<VaultScoreSource> last;
    if (std::shared_ptr<VaultScoreSource> held = last.lock(); held && held->m_userId == user->id
        && held->m_services.backend == services.backend && held->m_services.masterPassword == services.masterPassword)
        return held;
    std::shared_ptr<VaultScoreSource> made;
    try {
        made.reset(new VaultScoreSource(services, user->id));
    } catch (const std::exception &error) {
        logFailure("Punteggio di sicurezza non disponibile", error);
        return nullptr;
    }
    last = made;
    return made;
}

VaultScoreSource::VaultScoreSource(const AppServices &services, QString userId)
    : m_services(services)
    , m_userId(std::move(userId))
    , m_feed(std::make_unique<DecryptedVaultFeed>(services))
{
    connect(m_feed.get(), &DecryptedVaultFeed::changed, this, &VaultScoreSource::refresh);
    connect(m_services.breaches, &BreachCheckCache::changed, this, &VaultScoreSource::refresh);
    refresh();
}

VaultScoreSource::~VaultScoreSource() = default;

void VaultScoreSource::refresh()
{
    // While nothing is scored, m_score keeps its last value, so readers have to test scored()
    // first.
    m_scored = m_feed->state() == DecryptedVaultFeed::Ready && !m_feed->entries().isEmpty();
    if (m_scored)
        m_score
            = vaultHealthScore(buildSecurityHealthReport(m_feed->entries(), QDateTime::currentDateTime(), &m_ratings),
                m_services.breaches->results());
    emit changed();
}
