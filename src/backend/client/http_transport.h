#pragma once

#include "backend/client/http_response.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>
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

    // How long a request may wait for its answer; 30 s unless a test shortens it.
    void setTransferTimeout(std::chrono::milliseconds limit) { m_transferTimeout = limit; }

private:
    QNetworkAccessManager m_network;
    std::chrono::milliseconds m_transferTimeout {30000};
};
