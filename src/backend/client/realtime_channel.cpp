/*
 * Describes one topic to the server when it joins and sorts out which incoming changes belong to
 * it. RealtimeClient, its parent and friend, sends the join, fills in m_bindingId from the reply
 * and drives the state and the timer from outside.
 */
#include "backend/client/realtime_channel.h"

#include "backend/client/realtime_client.h"

#include <QJsonArray>

RealtimeChannel::RealtimeChannel(QString topic, QJsonObject binding, RealtimeClient *client)
    : QObject(client)
    , m_topic(std::move(topic))
    , m_binding(std::move(binding))
{
    m_rejoinTimer.setSingleShot(true);
}

QJsonObject RealtimeChannel::joinConfig() const
{
    return QJsonObject {
        {QStringLiteral("broadcast"), QJsonObject {{QStringLiteral("ack"), false}, {QStringLiteral("self"), false}}},
        {QStringLiteral("presence"),
            QJsonObject {{QStringLiteral("key"), QString()}, {QStringLiteral("enabled"), false}}},
        {QStringLiteral("postgres_changes"), QJsonArray {m_binding}},
        {QStringLiteral("private"), false},
    };
}

bool RealtimeChannel::matches(const QJsonObject &payload) const
{
    // Without an id from the join reply the event type alone decides. With id 7, ids [3, 7] pass
    // and [3] is dropped; an entry that is not an integer reads as -1.
    if (m_bindingId) {
        const QJsonArray ids = payload.value(QLatin1String("ids")).toArray();
        const bool listed = std::any_of(
            ids.begin(), ids.end(), [this](const QJsonValue &id) { return id.toInteger(-1) == *m_bindingId; });
        if (!listed)
            return false;
    }
    const QString wanted = m_binding.value(QLatin1String("event")).toString();
    const QString type = payload.value(QLatin1String("data")).toObject().value(QLatin1String("type")).toString();
    return wanted == QLatin1String("*") || wanted.compare(type, Qt::CaseInsensitive) == 0;
}
