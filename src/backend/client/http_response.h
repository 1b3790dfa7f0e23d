#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

// What came back for one request. `status` is 0 when no HTTP answer arrived at all
// (connection refused, timeout, TLS failure); `networkError` then says why.
struct HttpResponse
{
    int status = 0;
    QString reasonPhrase;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    // In Italian, naming the server (network_failure_text.h); never Qt's own text.
    QString networkErrorText;

    bool answered() const { return status != 0; }
    bool isSuccess() const { return status >= 200 && status < 300; }
    // Header lookup, case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // The body as JSON, or a null document when it is empty or not JSON.
    QJsonDocument json() const;
};
