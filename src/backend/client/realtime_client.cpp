/*
 * Keeps one WebSocket open for a list of channels and carries Phoenix messages between them. The
 * first channel opens the socket; once it is connected, each channel is joined with a token
 * fetched for that join. Incoming text is decoded, matched to channels by topic, and handled
 * either as the reply to a pending join or as a channel event. A lost socket closes all channels
 * and is reopened after a growing delay, while a refused join is retried on the channel's own
 * timer with the socket left open. m_socketOpen, set in onConnected() and cleared in onClosed(),
 * decides whether anything may be sent.
 */
#include "backend/client/realtime_client.h"

#include "backend/client/realtime_channel.h"
#include "core/logging/log_categories.h"

#include <QJsonArray>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {
const QString kPhoenixTopic = u"phoenix"_s;
}

RealtimeClient::RealtimeClient(QUrl socketUrl, QString apiKey, TokenProvider tokenProvider, QObject *parent)
    : QObject(parent)
    , m_url(std::move(socketUrl))
    , m_apiKey(std::move(apiKey))
    , m_tokenProvider(std::move(tokenProvider))
{
    QUrlQuery query;
    query.addQueryItem(u"apikey"_s, QString::fromLatin1(QUrl::toPercentEncoding(m_apiKey)));
    query.addQueryItem(u"vsn"_s, u"1.0.0"_s);
    m_url.setQuery(query);

    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RealtimeClient::open);
    connect(&m_heartbeat, &QTimer::timeout, this, &RealtimeClient::sendHeartbeat);
    connect(&m_socket, &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(&m_socket, &QWebSocket::disconnected, this, &RealtimeClient::onClosed);
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        // A refused or failed connection attempt never reports `disconnected`.
        if (!m_socketOpen)
            scheduleReconnect();
    });
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &RealtimeClient::onTextMessage);
}

RealtimeClient::~RealtimeClient()
{
    // Disconnected first, so that the abort cannot call onClosed() on a half-destroyed object,
    // which would emit signals and start the reconnect timer.
    m_socket.disconnect(this);
    m_socket.abort();
}

void RealtimeClient::setTimings(Timings timings)
{
    m_timings = std::move(timings);
}

bool RealtimeClient::isConnected() const
{
    return m_socketOpen;
}

RealtimeChannel *RealtimeClient::channel(const QString &name, const QJsonObject &binding)
{
    auto *channel = new RealtimeChannel(u"realtime:"_s + name, binding, this);
    connect(&channel->m_rejoinTimer, &QTimer::timeout, channel, [this, channel] { join(channel); });
    m_channels.append(channel);
    // On an open socket the join starts now. Otherwise onConnected() will join the channel, so a
    // new connection is opened only if none is under way and no retry is waiting.
    if (m_socketOpen)
        join(channel);
    else if (m_socket.state() == QAbstractSocket::UnconnectedState && !m_reconnectTimer.isActive())
        open();
    return channel;
}

void RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    // Taken off the list before anything else: the steps below and a later onClosed() must no
    // longer see the channel, and a second call for it does nothing.
    if (!m_channels.removeOne(channel))
        return;
    if (m_socketOpen && channel->m_state != RealtimeChannel::State::Closed)
        push({channel->m_topic, u"phx_leave"_s, {}, nextRef(), channel->m_joinRef});
    channel->deleteLater();
    // Closing the socket still leads to onClosed(), but with an empty list scheduleReconnect()
    // returns at once, so the socket stays closed until a channel is added.
    if (m_channels.isEmpty()) {
        m_reconnectTimer.stop();
        m_heartbeat.stop();
        m_socket.close();
    }
}

void RealtimeClient::reconnect()
{
    if (m_channels.isEmpty())
        return;
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    if (m_socketOpen)
        onClosed(); // abort does not always report the close
    // onClosed() has just scheduled a delayed retry. It is cancelled and the attempt count
    // cleared, so the connection opens now and a later failure starts again from the shortest
    // delay.
    m_reconnectTimer.stop();
    m_reconnectAttempt = 0;
    open();
}

void RealtimeClient::setAccessToken(const QString &token)
{
    if (token.isEmpty() || token == m_accessToken)
        return;
    m_accessToken = token;
    if (!m_socketOpen)
        return;
    // A channel still joining is passed over, since its phx_join carries a token of its own.
    for (RealtimeChannel *channel : std::as_const(m_channels)) {
        if (channel->m_state == RealtimeChannel::State::Joined)
            push({channel->m_topic, u"access_token"_s, QJsonObject {{u"access_token"_s, token}}, nextRef(),
                channel->m_joinRef});
    }
}

void RealtimeClient::open()
{
    if (m_channels.isEmpty() || m_socket.state() != QAbstractSocket::UnconnectedState)
        return;
    m_socket.open(m_url);
}

void RealtimeClient::onConnected()
{
    m_socketOpen = true;
    m_reconnectAttempt = 0;
    // A heartbeat left unanswered on the previous connection would make the first tick on this one
    // abort a healthy socket.
    m_pendingHeartbeat.reset();
    m_heartbeat.start(m_timings.heartbeatMs);
    emit connected();
    for (RealtimeChannel *channel : std::as_const(m_channels))
        join(channel);
}

void RealtimeClient::onClosed()
{
    const bool wasOpen = m_socketOpen;
    m_socketOpen = false;
    m_heartbeat.stop();
    // Replies to joins sent on the old connection can no longer come. Setting each channel to
    // Closed lets join() run again after the reconnect, and stopping the rejoin timers leaves that
    // to onConnected().
    m_pendingJoins.clear();
    for (RealtimeChannel *channel : std::as_const(m_channels)) {
        channel->m_state = RealtimeChannel::State::Closed;
        channel->m_rejoinTimer.stop();
    }
    if (wasOpen)
        emit disconnected();
    scheduleReconnect();
}

void RealtimeClient::scheduleReconnect()
{
    // A failed connection may be reported more than once; while the timer runs, further calls
    // neither restart it nor use up a step of the backoff.
    if (m_channels.isEmpty() || m_reconnectTimer.isActive())
        return;
    const int delay = backoff(m_reconnectAttempt);
    m_reconnectTimer.start(delay);
    ++m_reconnectAttempt;
    emit reconnectScheduled(delay);
}

int RealtimeClient::backoff(int attempt) const
{
    if (m_timings.backoffMs.isEmpty())
        return 1000;
    // Attempts past the end of the list use its last entry: with the default timings attempt 0
    // waits 1000 ms, attempt 2 waits 5000, and attempt 7 is held to index 3, 10000.
    return m_timings.backoffMs.at(std::min<qsizetype>(attempt, m_timings.backoffMs.size() - 1));
}

void RealtimeClient::sendHeartbeat()
{
    if (m_pendingHeartbeat) {
        // The last heartbeat went unanswered: the connection is dead even if TCP has not noticed.
        qCInfo(lcBackend) << "Heartbeat senza risposta: riconnessione";
        m_socket.abort();
        return;
    }
    // The ref stays set until onTextMessage() sees its reply, so the server has one heartbeat
    // interval, 25 seconds by default, to answer before the next tick gives up on the connection.
    m_pendingHeartbeat = nextRef();
    push({kPhoenixTopic, u"heartbeat"_s, {}, m_pendingHeartbeat, std::nullopt});
}

QCoro::Task<> RealtimeClient::join(QPointer<RealtimeChannel> channel)
{
    if (!channel || !m_socketOpen || channel->m_state == RealtimeChannel::State::Joining)
        co_return;
    // Set before the token is awaited, so a second call during the wait returns at the check above
    // and no double join is sent.
    channel->m_state = RealtimeChannel::State::Joining;
    const quint64 attempt = ++channel->m_joinAttempts;
    QPointer<RealtimeClient> self(this);
    QString token;
    try {
        token = co_await m_tokenProvider();
    } catch (const std::exception &) {
        token = m_apiKey; // signed out: the key stands for the anonymous role
    }
    // Everything may have changed during the wait. The state alone is not enough: if the socket
    // dropped and reopened, attempt 2 is already Joining when attempt 1 resumes, and only the
    // counter stops attempt 1 from sending too.
    if (!self || !channel || !m_socketOpen || channel->m_state != RealtimeChannel::State::Joining
        || channel->m_joinAttempts != attempt)
        co_return;
    if (token != m_apiKey)
        m_accessToken = token;
    const QString ref = nextRef();
    // The join's ref also serves as its join_ref: handleReply() finds the channel by it, and
    // handleChannelEvent() uses it to tell this join's events from older ones.
    channel->m_joinRef = ref;
    m_pendingJoins.insert(ref, channel);
    push({channel->m_topic, u"phx_join"_s,
        QJsonObject {{u"config"_s, channel->joinConfig()}, {u"access_token"_s, token}}, ref, ref});
}

void RealtimeClient::scheduleRejoin(RealtimeChannel *channel, const QString &reason)
{
    channel->m_state = RealtimeChannel::State::Closed;
    emit channel->interrupted(reason);
    // Without a socket no timer is needed, because onConnected() joins every channel. A running
    // timer is kept, so several errors in a row count as one attempt.
    if (!m_socketOpen || channel->m_rejoinTimer.isActive())
        return;
    // An expired token is cured by the next join (it fetches a fresh one): no waiting.
    const bool expired = reason.contains(QLatin1String("expired"), Qt::CaseInsensitive);
    // Only the first attempt skips the wait. If the rejoin is refused as expired again, the count
    // is 1 and the default delay is 2000 ms, which prevents a tight loop; an accepted join sets
    // the count back to 0.
    channel->m_rejoinTimer.start(expired && channel->m_rejoinAttempt == 0 ? 0 : backoff(channel->m_rejoinAttempt));
    ++channel->m_rejoinAttempt;
}

void RealtimeClient::onTextMessage(const QString &text)
{
    const std::optional<PhoenixMessage> message = PhoenixMessage::decode(text.toUtf8());
    if (!message) {
        qCWarning(lcBackend) << "Messaggio realtime non valido ignorato";
        return;
    }
    if (message->topic == kPhoenixTopic) {
        if (message->event == QLatin1String("phx_reply") && message->ref == m_pendingHeartbeat)
            m_pendingHeartbeat.reset();
        return;
    }
    for (RealtimeChannel *channel : std::as_const(m_channels)) {
        if (channel->m_topic != message->topic)
            continue;
        if (message->event == QLatin1String("phx_reply"))
            handleReply(channel, *message);
        else
            handleChannelEvent(channel, *message);
    }
}

void RealtimeClient::handleReply(RealtimeChannel *channel, const PhoenixMessage &message)
{
    // Replies to other pushes, such as a leave or a new token, have no entry in m_pendingJoins;
    // the lookup then gives a null pointer and they are ignored.
    if (!message.ref || m_pendingJoins.value(*message.ref) != channel)
        return;
    m_pendingJoins.remove(*message.ref);
    const QString status = message.payload.value(u"status"_s).toString();
    const QJsonObject response = message.payload.value(u"response"_s).toObject();
    if (status != QLatin1String("ok")) {
        scheduleRejoin(channel, response.value(u"reason"_s).toString(u"join refused"_s));
        return;
    }
    const QJsonArray bindings = response.value(u"postgres_changes"_s).toArray();
    // The id belongs to one join, so the old one is dropped even when the reply brings none.
    channel->m_bindingId.reset();
    if (!bindings.isEmpty() && bindings.first().toObject().value(u"id"_s).isDouble())
        channel->m_bindingId = bindings.first().toObject().value(u"id"_s).toInteger();
    channel->m_state = RealtimeChannel::State::Joined;
    channel->m_rejoinAttempt = 0;
    emit channel->joined();
}

void RealtimeClient::handleChannelEvent(RealtimeChannel *channel, const PhoenixMessage &message)
{
    // Events of an earlier join of this topic (before a rejoin) are stale.
    if (message.joinRef && *message.joinRef != channel->m_joinRef)
        return;
    if (message.event == QLatin1String("postgres_changes")) {
        if (channel->m_state == RealtimeChannel::State::Joined && channel->matches(message.payload))
            emit channel->change(message.payload.value(u"data"_s).toObject());
    } else if (message.event == QLatin1String("system")) {
        const QString status = message.payload.value(u"status"_s).toString();
        const QString extension = message.payload.value(u"extension"_s).toString();
        if (extension == QLatin1String("postgres_changes") && status == QLatin1String("ok"))
            emit channel->subscriptionReady();
        else if (status != QLatin1String("ok"))
            scheduleRejoin(channel, message.payload.value(u"message"_s).toString());
    } else if (message.event == QLatin1String("phx_error") || message.event == QLatin1String("phx_close")) {
        // A phx_close for a channel already Closed is ignored, as its rejoin has been dealt with;
        // a phx_error is reported in any state.
        if (channel->m_state != RealtimeChannel::State::Closed || message.event == QLatin1String("phx_error"))
            scheduleRejoin(channel, message.event);
    }
}

void RealtimeClient::push(const PhoenixMessage &message)
{
    m_socket.sendTextMessage(QString::fromUtf8(message.encode()));
}

QString RealtimeClient::nextRef()
{
    return QString::number(++m_ref);
}
