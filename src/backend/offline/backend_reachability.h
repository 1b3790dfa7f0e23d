#pragma once

#include <QDateTime>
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

signals:
    void changed();

private:
    bool m_offline = false;
    std::optional<QDateTime> m_lastSync;
    std::optional<QDateTime> m_nextAttempt;
};
