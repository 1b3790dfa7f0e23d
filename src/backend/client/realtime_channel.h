#pragma once

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <optional>

class RealtimeClient;

// One joined topic of the realtime socket with a single postgres_changes binding.
// Created and owned by RealtimeClient, which joins it again after every reconnect.
class RealtimeChannel : public QObject
{
    Q_OBJECT

public:
    enum class State { Closed, Joining, Joined, Leaving };

    const QString &topic() const { return m_topic; }
    State state() const { return m_state; }

signals:
    // The server accepted the join: the first time and after every rejoin. Changes may
    // have been missed while the channel was not joined.
    void joined();
    // The server's database subscription is in place (it may come after `joined`).
    void subscriptionReady();
    // A change matching the binding: the event's "data" object.
    void change(const QJsonObject &data);
    // The server refused the join, reported an error or closed the channel; a rejoin is
    // already scheduled.
    void interrupted(const QString &reason);

private:
    friend class RealtimeClient;
    RealtimeChannel(QString topic, QJsonObject binding, RealtimeClient *client);

    QJsonObject joinConfig() const;
    bool matches(const QJsonObject &payload) const;

    QString m_topic;
    QJsonObject m_binding;
    State m_state = State::Closed;
    QString m_joinRef;
    std::optional<qint64> m_bindingId;
    int m_rejoinAttempt = 0;
    quint64 m_joinAttempts = 0; // tells a join that outlived a reconnect from the current one
    QTimer m_rejoinTimer;
};
