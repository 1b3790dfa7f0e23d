#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <chrono>
#include <optional>

// Deletes a Qt object from the event loop: a reply or a client must not be deleted from
// inside the "finished" signal that resumed the coroutine holding it.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// The status and body of an HTTP answer, whatever the status.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// Sends a GET and waits at most `limit` for the whole answer. None when no complete
// answer arrived: no connection, the limit reached, the connection lost mid-body.
QCoro::Task<std::optional<HttpAnswer>> getWithTimeLimit(
    QNetworkAccessManager &client, QNetworkRequest request, std::chrono::milliseconds limit);
