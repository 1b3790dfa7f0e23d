/*
 * Runs one update check per press of the refresh button. checkForUpdates raises m_checking and
 * starts runCheck, which awaits the check and, when it returns a release, the confirm-and-install
 * step, then lowers the flag. checkingChanged marks both edges, and settled waits on that same
 * signal.
 */
#include "app/update/update_row_controller.h"

#include "app/shell/notices.h"
#include "app/update/update_flow.h"
#include "core/async/next_emission.h"

#include <QPointer>

namespace {
QString versionTextFor(const QString &version)
{
    return version.isEmpty() ? QStringLiteral("Versione attuale: caricamento…")
                             : QStringLiteral("Versione attuale: %1").arg(version);
}
} // namespace

UpdateRowController::UpdateRowController(QObject *parent)
    : UpdateRowController(AppServices::current(), parent)
{ }

UpdateRowController::UpdateRowController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_versionText(versionTextFor(services.updates->runningVersion()))
{ }

void UpdateRowController::checkForUpdates()
{
    if (m_checking)
        return;
    m_checking = true;
    emit checkingChanged();
    runCheck();
}

QCoro::Task<void> UpdateRowController::runCheck()
{
    // The row can be destroyed while a co_await is suspended. The QPointer is null from then on,
    // so it is tested before members are used again.
    QPointer<UpdateRowController> self(this);
    UpdateFlow &updates = *m_services.updates;
    const std::optional<PlatformUpdateInfo> entry = co_await updates.check();
    if (!self)
        co_return;
    // A failed check cannot be told from the absence of a newer release.
    if (!entry) {
        m_services.notices->show(QStringLiteral("Hai già l'ultima versione disponibile."), upToDateNoticeMs);
    } else {
        const QPointer<QObject> asker(this);
        co_await updates.confirmAndInstallUpdate(*entry, asker);
    }
    if (!self)
        co_return;
    m_checking = false;
    emit checkingChanged();
}

QCoro::Task<void> UpdateRowController::settled()
{
    // checkingChanged also fires when a check starts, so the flag is read again after each
    // emission.
    while (m_checking)
        co_await nextEmission(this, &UpdateRowController::checkingChanged);
}
