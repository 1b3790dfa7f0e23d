/*
 * Decides whether a list of stored rows calls for a pass of finishSwitchedChange() with the keys
 * now held, and runs one pass at a time. mend() answers without waiting and leaves the work to
 * run(), which records the outcome and emits finished(), the signal settled() waits for. The
 * digest of the rows last swept and the keys that gave no result prevent useless repeats.
 */
#include "app/unlock/stale_key_sweep.h"

#include "app/shell/failure_log.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/supabase/key_change_completion.h"
#include "core/async/next_emission.h"

#include <QHash>
#include <QPointer>

namespace {

// The rows as stored: a new version of any of them (or one more) is another list.
size_t digestOf(const QList<Passwords> &rows)
{
    // The hash is chained from row to row, so their order counts too; a row without an id enters
    // as -1.
    size_t digest = qHash(rows.size());
    for (const Passwords &row : rows) {
        digest
            = qHashMulti(digest, row.id.value_or(-1), row.password, row.provider, row.modificato.value_or(QString()));
    }
    return digest;
}

} // namespace

StaleKeySweep::StaleKeySweep(
    BackendClient &client, MasterPasswordNotifier &masterPassword, SaltNotifier &salt, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_masterPassword(masterPassword)
    , m_salt(salt)
{ }

StaleKeySweep::~StaleKeySweep() = default;

std::pair<quint64, QByteArray> StaleKeySweep::keysHeld() const
{
    return {m_masterPassword.passwordChanges(), m_salt.salt().value_or(QByteArray())};
}

bool StaleKeySweep::mend(const QList<Passwords> &rows)
{
    if (!m_masterPassword.unlocked() || !m_salt.salt())
        return false;
    if (m_running)
        return true;
    if (m_hopeless == keysHeld())
        return false;
    const size_t digest = digestOf(rows);
    if (m_swept == digest)
        return m_rewrote;
    (void)run(digest);
    return true;
}

QCoro::Task<void> StaleKeySweep::run(size_t digest)
{
    const QPointer<StaleKeySweep> self(this);
    m_running = true;
    // Taken before the wait, so a password changed during the sweep is not ruled out by a result
    // obtained with the old one.
    const std::pair<quint64, QByteArray> keys = keysHeld();
    bool rewrote = false;
    bool hopeless = false;
    try {
        const std::optional<MasterPasswordChange::Finished> swept = co_await finishSwitchedChange(
            m_client, *m_masterPassword.masterPassword(), *m_salt.salt(), KeyChangeSweep::Always);
        // Only a pass that ends without a result rules out the keys; an exception, such as a lost
        // connection, leaves this false.
        hopeless = !swept;
        rewrote = swept && swept->moved + swept->rewritten > 0;
    } catch (const std::exception &error) {
        logFailure("Voci scritte con la chiave precedente non ricifrate", error);
    }
    if (!self)
        co_return;
    m_running = false;
    m_swept = digest;
    m_rewrote = rewrote;
    if (hopeless)
        m_hopeless = keys;
    emit finished();
}

QCoro::Task<void> StaleKeySweep::settled()
{
    if (m_running)
        co_await nextEmission(this, &StaleKeySweep::finished);
}
