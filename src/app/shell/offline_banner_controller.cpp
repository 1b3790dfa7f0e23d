/*
 * Turns the backend's reachability into the banner's visibility and its two lines of text. No copy
 * of that state is kept: each getter reads it afresh, and one change signal makes QML read all
 * three properties again.
 */
#include "app/shell/offline_banner_controller.h"

#include "backend/client/backend_client.h"
#include "backend/offline/offline_text.h"

using namespace Qt::StringLiterals;

OfflineBannerController::OfflineBannerController(QObject *parent)
    : OfflineBannerController(AppServices::current(), parent)
{ }

OfflineBannerController::OfflineBannerController(const AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // A window drawn without a backend (QML tests of pages) is never offline.
    if (m_services.backend)
        connect(&m_services.backend->reachability(), &BackendReachability::changed, this,
            &OfflineBannerController::changed);
}

bool OfflineBannerController::shown() const
{
    return m_services.backend && m_services.backend->reachability().offline();
}

QString OfflineBannerController::text() const
{
    // This also covers a null backend, which the line below dereferences.
    if (!shown())
        return {};
    return offline_text::lastSyncLine(m_services.backend->reachability().lastSync(), QDateTime::currentDateTime());
}

QString OfflineBannerController::retryText() const
{
    if (!shown())
        return {};
    return retryTextFor(m_services.backend->reachability().nextAttempt());
}

void OfflineBannerController::retry()
{
    if (m_services.backend)
        m_services.backend->realtime().reconnect();
}

QString OfflineBannerController::retryTextFor(const std::optional<QDateTime> &nextAttempt)
{
    // No planned time means that an attempt is already under way.
    if (!nextAttempt)
        return u"Nuovo tentativo in corso…"_s;
    // Shown in the device's time zone: 10:41:05 UTC reads 12:41:05 at UTC+2.
    return u"Nuovo tentativo alle "_s + nextAttempt->toLocalTime().toString(u"HH:mm:ss"_s);
}
