#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class BrowserChannel;
class BrowserConnection;
class BrowserPairings;
class BrowserRequests;
class QLocalServer;

// Listens on the per-user endpoint that velandra-browser-host connects to. Only a process
// of this user gets a channel: the socket's folder and mode keep others out, and the
// kernel's peer credentials are checked on every connection besides. Revoking a browser
// ends its open channels at once.
class BrowserChannelServer : public QObject
{
    Q_OBJECT

public:
    BrowserChannelServer(BrowserPairings *pairings, BrowserRequests *requests, QObject *parent = nullptr);
    ~BrowserChannelServer() override;

    // False, with the reason in the log, when the endpoint cannot be had.
    bool start();
    QString serverName() const;
    int openChannels() const;

    // Connections from this user's processes held at the same time.
    static constexpr int maxConnections = 8;

signals:
    // A new extension asks to be paired; answer with channel->answerPairing().
    void pairingRequested(BrowserChannel *channel, const QString &name, const QString &code);

private:
    void accept();
    void endChannelsOf(const QString &browserId);

    BrowserPairings *m_pairings;
    BrowserRequests *m_requests;
    std::unique_ptr<QLocalServer> m_server;
    QList<QPointer<BrowserConnection>> m_connections;
};
