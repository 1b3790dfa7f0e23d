/*
 * Starts the backend's trash purge when the master password goes from locked to unlocked.
 */
#include "app/vault/trash_purge.h"

#include "app/shell/failure_log.h"
#include "app/state/master_password_notifier.h"
#include "backend/supabase/supa_base.h"

#include <QPointer>

TrashPurge::TrashPurge(BackendClient &backend, MasterPasswordNotifier &masterPassword, Clock now, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_masterPassword(masterPassword)
    , m_now(std::move(now))
    , m_wasUnlocked(masterPassword.unlocked())
{
    connect(&m_masterPassword, &MasterPasswordNotifier::changed, this, &TrashPurge::follow);
}

void TrashPurge::follow()
{
    const bool unlocked = m_masterPassword.unlocked();
    // The notifier can signal without a change of lock state, so the last state is compared. A
    // vault already unlocked at construction starts no purge until it is locked and unlocked
    // again.
    const bool justUnlocked = unlocked && !m_wasUnlocked;
    m_wasUnlocked = unlocked;
    if (justUnlocked)
        run();
}

// The lambda takes its state as parameters, which live in the coroutine's frame; captures would
// die with the temporary lambda at the first suspension.
void TrashPurge::run()
{
    // Detached: the request holds its own SupaBase and reports back only while this lives.
    [](QPointer<TrashPurge> self, SupaBase supaBase, QDateTime now) -> QCoro::Task<void> {
        // Stays 0 on failure: the run counts as finished, but purged() is not emitted.
        int count = 0;
        try {
            count = co_await supaBase.purgeTrash(now);
        } catch (const std::exception &error) {
            logFailure("Pulizia del cestino non riuscita", error);
        }
        if (!self)
            co_return;
        ++self->m_finished;
        if (count > 0)
            emit self->purged(count);
    }(QPointer<TrashPurge>(this), SupaBase(m_backend), m_now());
}
