/*
 * Answers HTTP requests on loopback with canned JSON, one response per connection. listen() has to
 * succeed before url() is of use, because the port is known only then. Each accepted socket is
 * handed to answer(), which waits for a full request head, picks a body by the request path,
 * replies and closes.
 */
#include "app/tools/screenshot_vault_backend.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace {
// The shape of a stored field is all the unlock screen's probe looks at.
constexpr QByteArrayView kOneEntry = R"([{"provider":"v3:600000:AAAAAAAAAAAAAAAAAAAAAA==:AAAA:AAAA"}])";
constexpr QByteArrayView kNoRows = "[]";
} // namespace

ScreenshotVaultBackend::ScreenshotVaultBackend(QObject *parent)
    : QObject(parent)
{
    // One signal may stand for several waiting connections, so the loop drains the queue.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

bool ScreenshotVaultBackend::listen()
{
    // No port is given, so the system picks a free one.
    return m_server.listen(QHostAddress::LocalHost);
}

QUrl ScreenshotVaultBackend::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QString ScreenshotVaultBackend::storedSession()
{
    // In seconds, 86400: expires_in carries it as a duration, expires_at as a point in Unix time.
    const qint64 day = 24 * 60 * 60;
    const QJsonObject session {
        {QStringLiteral("access_token"), QStringLiteral("screenshot")},
        {QStringLiteral("refresh_token"), QStringLiteral("screenshot")},
        {QStringLiteral("token_type"), QStringLiteral("bearer")},
        {QStringLiteral("expires_in"), day},
        {QStringLiteral("expires_at"), QDateTime::currentSecsSinceEpoch() + day},
        {QStringLiteral("user"),
            QJsonObject {{QStringLiteral("id"), QStringLiteral("00000000-0000-0000-0000-000000000001")},
                {QStringLiteral("email"), QStringLiteral("anna@example.org")}}},
    };
    return QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
}

void ScreenshotVaultBackend::answer(QTcpSocket *socket)
{
    // Table reads carry no body: the request is whole once its head has arrived.
    const QByteArray head = socket->peek(socket->bytesAvailable());
    // The head may arrive in pieces. Peeking leaves them in the buffer, so the next readyRead sees
    // the request from its start.
    if (!head.contains("\r\n\r\n"))
        return;
    socket->readAll();
    // The second word of the request line: "GET /rest/v1/passwords?select=* HTTP/1.1" gives
    // "/rest/v1/passwords?select=*". The prefix test below therefore ignores the query.
    const QByteArray target = head.split(' ').value(1);
    const QByteArrayView body = target.startsWith("/rest/v1/passwords") ? kOneEntry : kNoRows;
    QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    // Must match the body's byte count; for kNoRows it is 2.
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    response += body.toByteArray();
    socket->write(response);
    // Closes only after the pending response bytes are written; the disconnected handler then
    // deletes the socket.
    socket->disconnectFromHost();
}
