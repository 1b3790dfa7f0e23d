#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>

#include <optional>

// Whether the backend answered the last time it was asked for the vault, and what the
// screens then show instead: the local copy, received at lastSync. Set by the reads that
// fall back to the copy and by those that reach the backend again.
class BackendReachability : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool offline() const { return m_offline; }
    // When the copy shown offline was last received; none when it never was.
    const std::optional<QDateTime> &lastSync() const { return m_lastSync; }
    // When the client tries the backend again by itself; none while it is not waiting.
    const std::optional<QDateTime> &nextAttempt() const { return m_nextAttempt; }

    void markUnreachable(const std::optional<QDateTime> &lastSync);
    void markReachable();
    void setNextAttempt(const std::optional<QDateTime> &at);
    // A change was queued in or sent from a copy's outbox: the lists show it afresh.
    void notifyOutboxChanged() { emit outboxChanged(); }
    // The backend stored a change sent from an outbox and answered with the row: the lists
    // take it before the live stream brings it, so the change never flickers away.
    void notifyStored(const QJsonObject &row) { emit rowStored(row); }

signals:
    void changed();
    void outboxChanged();
    void rowStored(const QJsonObject &row);

private:
    bool m_offline = false;
    std::optional<QDateTime> m_lastSync;
    std::optional<QDateTime> m_nextAttempt;
};
