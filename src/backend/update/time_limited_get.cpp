#include "backend/update/time_limited_get.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>

#include <memory>

namespace {

// Errors that mean the answer itself is incomplete or missing. The others are HTTP
// statuses the reply reports as errors (404, 503, ...), whose answers are whole.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code < 200) || (code >= 300 && code < 400);
}

} // namespace

QCoro::Task<std::optional<HttpAnswer>> getWithTimeLimit(
    QNetworkAccessManager &client, QNetworkRequest request, std::chrono::milliseconds limit)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(client.get(request));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(limit);
    if (!finished) {
        reply->abort();
        co_return std::nullopt;
    }

    if (isTransportFailure(reply->error()))
        co_return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return std::nullopt;
    co_return HttpAnswer {status.toInt(), reply->readAll()};
}
