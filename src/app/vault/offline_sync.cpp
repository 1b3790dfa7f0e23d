/*
 * Sends the waiting changes through outbox_sender::send, one run at a time. Signals about the
 * backend, the master password and the outbox lead to consider(), which checks that sending is
 * possible and then starts run() or, if one is going, asks for another after it. A run that
 * reports itself blocked stops outbox signals from starting the next one.
 */
#include "app/vault/offline_sync.h"

#include "app/shell/notices.h"
#include "app/state/master_password_notifier.h"
#include "app/state/salt_notifier.h"
#include "backend/client/backend_client.h"
#include "backend/supabase/outbox_sender.h"

#include <QNetworkInformation>
#include <QPointer>

OfflineSync::OfflineSync(BackendClient &backend, MasterPasswordNotifier &masterPassword, SaltNotifier &salt,
    Notices &notices, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_masterPassword(masterPassword)
    , m_salt(salt)
    , m_notices(notices)
{
    // A change that could not be sent waits for another unlock or another return of the
    // backend, not for the next change queued behind it.
    const auto freshly = [this] {
        m_blocked = false;
        consider();
    };
    connect(&m_backend.reachability(), &BackendReachability::changed, this, freshly);
    connect(&m_masterPassword, &MasterPasswordNotifier::changed, this, freshly);
    connect(&m_backend.reachability(), &BackendReachability::outboxChanged, this, [this] {
        if (!m_blocked)
            consider();
    });
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this, [this] {
            // Reconnecting is only for the offline case, so a network change leaves a working
            // connection alone.
            if (m_backend.reachability().offline())
                m_backend.realtime().reconnect();
        });
    }
}

void OfflineSync::consider()
{
    if (m_backend.reachability().offline() || !m_masterPassword.unlocked() || !m_salt.salt())
        return;
    if (m_running) {
        // However many requests arrive during a run, they add up to one further run.
        m_again = true;
        return;
    }
    run();
}

void OfflineSync::run()
{
    m_running = true;
    m_again = false;
    // The lambda captures nothing and takes parameters instead: these are kept in the coroutine's
    // frame, while captures would die with the temporary lambda at the first suspension.
    [](QPointer<OfflineSync> self, BackendClient &backend, QString master, QByteArray salt) -> QCoro::Task<void> {
        outbox_sender::Report report;
        try {
            report = co_await outbox_sender::send(backend, master, salt);
        } catch (const std::exception &) {
            // A failure to decrypt or to reach the backend leaves the changes waiting.
        }
        if (!self)
            co_return;
        for (const QString &notice : std::as_const(report.notices))
            self->m_notices.show(notice, 6000);
        // Cleared before consider() below, which would otherwise see a run still going and only
        // set m_again.
        self->m_running = false;
        self->m_blocked = report.blocked;
        if (report.blocked)
            self->m_again = false;
        ++self->m_finished;
        if (self->m_again)
            self->consider();
    }(QPointer<OfflineSync>(this), m_backend, *m_masterPassword.masterPassword(), *m_salt.salt());
}
