#pragma once

#include "backend/client/http_response.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QUrl>

#include <optional>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Sends one HTTP request and awaits the whole answer. Redirects are never followed, so an
// Authorization header is never carried to another address.
class HttpTransport
{
public:
    HttpTransport();

    QCoro::Task<HttpResponse> send(
        QByteArray method, QUrl url, HttpHeaders headers, std::optional<QByteArray> body = std::nullopt);

private:
    QNetworkAccessManager m_network;
};
