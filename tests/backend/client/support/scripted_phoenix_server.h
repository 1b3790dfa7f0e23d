/*
 * Runs a WebSocket endpoint on a loopback port and plays the realtime service from the test's
 * script. Frames from the client are decoded into one log, which last() and count() search, while
 * replies go through send() to the newest connection. Heartbeats are answered on their own while
 * answerHeartbeats is set. The usual order is to wait for a phx_join in the log, answer it with
 * acceptJoin(), then feed events with sendChange() under the same topic and binding id. Sockets
 * work on the event loop, so the test must keep it turning while it waits.
 */
#pragma once

#include "backend/client/phoenix_message.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

// A realtime endpoint on 127.0.0.1 whose every answer the test writes: it records what
// the client sends and replies only when told to, so a test can put events exactly
// where a race would put them.
class ScriptedPhoenixServer : public QObject
{
    Q_OBJECT

public:
    ScriptedPhoenixServer()
        : m_server(QStringLiteral("scripted-realtime"), QWebSocketServer::NonSecureMode)
    {
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide; url() reads the chosen port back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            // One signal can stand for several queued connections, so the queue is drained until
            // it gives null.
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                lastRequestUrl = socket->requestUrl();
                // The server hands its sockets over unowned: a child goes with the server.
                socket->setParent(this);
                // A reconnect replaces the old socket. Deletion is deferred because the old socket
                // may still have events in delivery.
                if (m_socket)
                    m_socket->deleteLater();
                m_socket = socket;
                connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
                    // A late frame from a replaced socket must not mix with the log of the current
                    // connection.
                    if (socket != m_socket)
                        return;
                    if (const auto message = PhoenixMessage::decode(text.toUtf8())) {
                        // The log is kept across reconnects, so counts are totals: the first join
                        // after one reconnect is join number 2.
                        received.append(*message);
                        // The reply repeats the heartbeat's ref, which ties it to that heartbeat.
                        // With answerHeartbeats off, the heartbeat is still logged but stays
                        // unanswered.
                        if (message->topic == QLatin1String("phoenix") && answerHeartbeats)
                            send({QStringLiteral("phoenix"), QStringLiteral("phx_reply"),
                                QJsonObject {{QStringLiteral("status"), QStringLiteral("ok")},
                                    {QStringLiteral("response"), QJsonObject {}}},
                                message->ref, std::nullopt});
                    }
                });
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(m_server.serverPort()));
    }

    // The last message the client sent with this event, if any.
    std::optional<PhoenixMessage> last(const QString &event) const
    {
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (it->event == event)
                return *it;
        }
        return std::nullopt;
    }
    int count(const QString &event) const
    {
        return static_cast<int>(
            std::count_if(received.begin(), received.end(), [&](const PhoenixMessage &m) { return m.event == event; }));
    }

    // Without a connected client the message is dropped, not queued, so wait for the connection or
    // a join first.
    void send(const PhoenixMessage &message)
    {
        if (m_socket)
            m_socket->sendTextMessage(QString::fromUtf8(message.encode()));
    }

    // Accepts the join with binding id `id`, echoing the binding as the service does.
    void acceptJoin(const PhoenixMessage &join, qint64 id)
    {
        QJsonObject binding = join.payload.value(QStringLiteral("config"))
                                  .toObject()
                                  .value(QStringLiteral("postgres_changes"))
                                  .toArray()
                                  .first()
                                  .toObject();
        binding.insert(QStringLiteral("id"), id);
        send({join.topic, QStringLiteral("phx_reply"),
            QJsonObject {{QStringLiteral("status"), QStringLiteral("ok")},
                {QStringLiteral("response"), QJsonObject {{QStringLiteral("postgres_changes"), QJsonArray {binding}}}}},
            join.ref, std::nullopt});
    }

    // The row images follow the change type: an INSERT carries only record, a DELETE only
    // old_record, an UPDATE both. Non-null errors mark a change whose record may be incomplete.
    void sendChange(const QString &topic, qint64 id, const QString &type, const QJsonObject &record,
        const QJsonObject &oldRecord = {}, const QJsonValue &errors = QJsonValue::Null)
    {
        QJsonObject data {{QStringLiteral("schema"), QStringLiteral("public")},
            {QStringLiteral("table"), QStringLiteral("passwords")}, {QStringLiteral("type"), type},
            {QStringLiteral("commit_timestamp"), QStringLiteral("2026-12-14T06:00:00.000Z")},
            {QStringLiteral("errors"), errors}};
        if (type != QLatin1String("DELETE"))
            data.insert(QStringLiteral("record"), record);
        if (type != QLatin1String("INSERT"))
            data.insert(QStringLiteral("old_record"), oldRecord);
        send({topic, QStringLiteral("postgres_changes"),
            QJsonObject {{QStringLiteral("ids"), QJsonArray {id}}, {QStringLiteral("data"), data}}, std::nullopt,
            std::nullopt});
    }

    void dropConnection()
    {
        // abort() cuts the connection at once, without the closing handshake that close() would
        // start.
        if (m_socket)
            m_socket->abort();
    }

    int connections = 0;
    bool answerHeartbeats = true;
    QUrl lastRequestUrl;
    QList<PhoenixMessage> received;

private:
    QWebSocketServer m_server;
    QPointer<QWebSocket> m_socket;
};
