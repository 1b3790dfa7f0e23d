/*
 * Downloads the manifest with one time-limited GET and leaves the choice of entry to
 * evaluateManifest; network failures end here as an empty result.
 */
#include "backend/update/update_check.h"

#include "backend/update/time_limited_get.h"

#include <QNetworkAccessManager>

#include <memory>

QCoro::Task<std::optional<PlatformUpdateInfo>> checkForUpdate(
    QUrl manifestUrl, QString runningVersion, std::chrono::milliseconds limit, QString platform)
{
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager);
    const std::optional<HttpAnswer> answer = co_await getWithTimeLimit(*client, QNetworkRequest(manifestUrl), limit);
    // A timeout leaves no answer, while a 404 arrives as a whole answer whose body is no manifest.
    if (!answer || answer->status != 200)
        co_return std::nullopt;
    co_return evaluateManifest(QString::fromUtf8(answer->body), runningVersion, platform);
}
