/*
 * Accepts local socket connections and gives each one a channel wrapped in a connection object.
 * start() prepares the folder, clears a stale socket and listens; accept() then filters by user
 * and by number before building anything. Pairing requests are passed on together with the channel
 * that made them, and a revocation is matched to channels by browser id. The list holds weak
 * pointers, because connections delete themselves once finished.
 */
#include "browser_channel_server.h"

#include "browser_channel.h"
#include "browser_connection.h"
#include "browser_host/app_endpoint.h"
#include "browser_host/peer_user.h"
#include "browser_pairings.h"
#include "core/logging/log_categories.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdint>

BrowserChannelServer::BrowserChannelServer(BrowserPairings *pairings, BrowserRequests *requests, QObject *parent)
    : QObject(parent)
    , m_pairings(pairings)
    , m_requests(requests)
{
    connect(m_pairings, &BrowserPairings::revoked, this, &BrowserChannelServer::endChannelsOf);
}

BrowserChannelServer::~BrowserChannelServer() = default;

QString BrowserChannelServer::serverName() const
{
    return QString::fromStdString(appendpoint::serverName());
}

bool BrowserChannelServer::start()
{
    std::string reason;
    if (!appendpoint::prepareSocketFolder(reason)) {
        qCWarning(lcBrowser).noquote() << "Canale del browser non disponibile:" << QString::fromStdString(reason);
        return false;
    }
    // One app per user listens here (the single-instance claim came first), so a socket
    // left behind is a crashed run's.
    QLocalServer::removeServer(serverName());
    m_server = std::make_unique<QLocalServer>();
    // The access option has to be set before listen(), which creates the socket with it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName())) {
        qCWarning(lcBrowser).noquote() << "Canale del browser non disponibile:" << m_server->errorString();
        // Dropped on failure, so m_server is set only while the app listens.
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &BrowserChannelServer::accept);
    return true;
}

void BrowserChannelServer::accept()
{
    // One signal may stand for several pending connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsCurrentUser(static_cast<std::intptr_t>(socket->socketDescriptor()), PeerRole::Client)) {
            qCWarning(lcBrowser) << "Canale del browser: rifiutata una connessione di un altro utente";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Finished connections have left null pointers behind; without this they would count
        // towards the limit. With eight live ones the ninth is refused.
        m_connections.removeAll(nullptr);
        // Every browser starts one host per extension; more than this at once is no browser
        // of the user's, and each connection may put a question in front of the user.
        if (m_connections.size() >= maxConnections) {
            qCWarning(lcBrowser) << "Canale del browser: rifiutata una connessione oltre il limite di"
                                 << maxConnections;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *channel = new BrowserChannel(m_pairings, m_requests);
        connect(channel, &BrowserChannel::pairingRequested, this,
            [this, channel](const QString &name, const QString &code) { emit pairingRequested(channel, name, code); });
        // The channel is created without a parent; the connection adopts it and the socket, so
        // deleting the connection frees both.
        auto *connection = new BrowserConnection(socket, channel, this);
        connect(connection, &BrowserConnection::finished, connection, &QObject::deleteLater);
        m_connections.append(connection);
    }
}

int BrowserChannelServer::openChannels() const
{
    int open = 0;
    for (const auto &connection : m_connections)
        if (connection && connection->channel()->isOpen())
            ++open;
    return open;
}

void BrowserChannelServer::endChannelsOf(const QString &browserId)
{
    // Closing leads to finished(), which only schedules the deletion, so the list does not change
    // under this loop.
    for (const auto &connection : m_connections)
        if (connection && connection->channel()->browserId() == browserId)
            connection->channel()->close(QStringLiteral("the browser was revoked"));
}
