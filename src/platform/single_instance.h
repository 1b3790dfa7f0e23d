#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

// One running copy per user. The first launch claims a per-user local socket; a later
// launch (by hand, or by autostart while the first runs) hands its arguments to the
// running copy, which brings its window forward, and then exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `key` names the instance; two users on one machine get different sockets.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running copy. False when another copy answered
    // and received `arguments`.
    bool claim(const QStringList &arguments);
    // Hands `arguments` to a running copy without becoming one; false when none answered.
    // Needs no application object (a launch that has no display to open a window on).
    bool passToRunningCopy(const QStringList &arguments);

    // The socket name derived from the key and the user, for tests.
    const QString &serverName() const { return m_serverName; }

signals:
    // Another launch asked the running copy to show itself.
    void activationRequested(const QStringList &arguments);

private:
    bool handOver(const QStringList &arguments) const;
    void readActivation();

    QString m_serverName;
    std::unique_ptr<QLockFile> m_claimLock;
    std::unique_ptr<QLocalServer> m_server;
};
