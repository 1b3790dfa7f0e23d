/*
 * Fetches the salt in coroutines that may overlap, and uses a generation number so that a load
 * publishes its answer only if neither reload() nor clear() has run since it started.
 */
#include "app/state/salt_notifier.h"

#include "app/shell/failure_log.h"
#include "backend/supabase/supa_base.h"

SaltNotifier::SaltNotifier(BackendClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
    (void)loadSalt();
}

QCoro::Task<void> SaltNotifier::loadSalt()
{
    const quint64 generation = m_generation;
    std::optional<QByteArray> salt;
    try {
        SupaBase supa(m_client);
        salt = co_await supa.getSalt();
    } catch (const std::exception &error) {
        logFailure("Errore nel caricamento del salt", error);
    }
    // If reload() runs during the first load, that load holds 0 while the member is 1, so its
    // answer is dropped without a signal.
    if (generation != m_generation)
        co_return;
    m_salt = std::move(salt);
    m_isLoaded = true;
    emit changed();
}

QCoro::Task<void> SaltNotifier::reload()
{
    ++m_generation;
    // A salt that is being reloaded may belong to the user who just left.
    m_salt.reset();
    m_isLoaded = false;
    emit changed();
    co_await loadSalt();
}

void SaltNotifier::clear()
{
    ++m_generation;
    m_salt.reset();
    m_isLoaded = false;
    emit changed();
}
