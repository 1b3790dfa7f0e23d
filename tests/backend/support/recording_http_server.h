#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

// A small HTTP/1.1 server on 127.0.0.1 for tests: it records every request exactly as
// received and answers through a handler. A handler that returns none leaves the
// request unanswered with the connection open, like a server that hangs.
class RecordingHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
        QByteArray body;

        QByteArray header(const QByteArray &name) const; // case-insensitive, empty if absent
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain";
    };

    using Handler = std::function<std::optional<Response>(const Request &)>;

    explicit RecordingHttpServer(Handler handler, QObject *parent = nullptr);

    // The server's base address, "http://127.0.0.1:{port}".
    QUrl baseUrl() const;
    const QList<Request> &requests() const { return m_requests; }

private:
    void onNewConnection();

    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
};
