#pragma once

#include "backend/client/phoenix_message.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <functional>

class RealtimeChannel;

// The realtime socket: one WebSocket to /realtime/v1/websocket speaking Phoenix 1.0.0,
// with heartbeats, reconnect with backoff, and every channel joined again after a
// reconnect. Each new access token is pushed to every joined channel.
class RealtimeClient : public QObject
{
    Q_OBJECT

public:
    // The token a join should carry: the user's access token (refreshed when about to
    // expire) or, signed out, the API key.
    using TokenProvider = std::function<QCoro::Task<QString>()>;

    struct Timings
    {
        int heartbeatMs = 25000;
        QList<int> backoffMs {1000, 2000, 5000, 10000}; // the last one repeats
    };

    // `socketUrl` is the WebSocket address; the key and protocol version are added here.
    RealtimeClient(QUrl socketUrl, QString apiKey, TokenProvider tokenProvider, QObject *parent = nullptr);
    ~RealtimeClient() override;

    void setTimings(Timings timings);

    // A channel on topic "realtime:<name>" with one postgres_changes binding
    // ({"event","schema","table","filter"}). It is joined as soon as the socket is open.
    RealtimeChannel *channel(const QString &name, const QJsonObject &binding);
    // Leaves the channel and deletes it; the socket closes when no channel is left.
    void removeChannel(RealtimeChannel *channel);

    // Drops the connection and opens it again at once (after the application was in the
    // background, say); every channel rejoins and its rows are fetched again.
    void reconnect();
    // Sends the new token to every joined channel; the server would otherwise close them
    // when the old one expires.
    void setAccessToken(const QString &token);

    bool isConnected() const;

signals:
    void connected();
    void disconnected();
    // The socket is down and opens again by itself in `delayMs`.
    void reconnectScheduled(int delayMs);

private:
    void open();
    void onConnected();
    void onClosed();
    void onTextMessage(const QString &text);
    void handleReply(RealtimeChannel *channel, const PhoenixMessage &message);
    void handleChannelEvent(RealtimeChannel *channel, const PhoenixMessage &message);
    QCoro::Task<> join(QPointer<RealtimeChannel> channel);
    void scheduleRejoin(RealtimeChannel *channel, const QString &reason);
    void scheduleReconnect();
    void sendHeartbeat();
    void push(const PhoenixMessage &message);
    QString nextRef();
    int backoff(int attempt) const;

    QUrl m_url;
    QString m_apiKey;
    TokenProvider m_tokenProvider;
    Timings m_timings;
    QWebSocket m_socket;
    QTimer m_heartbeat;
    QTimer m_reconnectTimer;
    int m_reconnectAttempt = 0;
    bool m_socketOpen = false;
    std::optional<QString> m_pendingHeartbeat;
    quint64 m_ref = 0;
    QList<RealtimeChannel *> m_channels;
    QHash<QString, QPointer<RealtimeChannel>> m_pendingJoins; // by join ref
    QString m_accessToken;
};
