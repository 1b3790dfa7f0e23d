#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A loopback TCP relay in front of the real server whose network can be cut: cut() drops
// every relayed connection except the realtime socket and refuses new ones until restore().
// So a test makes the backend unreachable for requests while the live streams stay open,
// as when a request fails on a flaky network.
class CuttableProxy : public QObject
{
public:
    explicit CuttableProxy(const QUrl &target)
        : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                accept(client);
        });
    }

    QUrl url() const
    {
        QUrl url = m_target;
        url.setPort(m_server.serverPort());
        return url;
    }

    void cut()
    {
        m_cut = true;
        for (const Pair &pair : std::as_const(m_pairs)) {
            if (pair.client && !pair.realtime)
                pair.client->abort();
        }
    }
    void restore() { m_cut = false; }

private:
    struct Pair
    {
        QPointer<QTcpSocket> client;
        bool realtime = false;
    };

    void accept(QTcpSocket *client)
    {
        client->setParent(this);
        if (m_cut) {
            client->abort();
            client->deleteLater();
            return;
        }
        auto *upstream = new QTcpSocket(client);
        const qsizetype index = m_pairs.size();
        m_pairs.append({client, false});
        upstream->connectToHost(QHostAddress::LocalHost, quint16(m_target.port()));
        connect(client, &QTcpSocket::readyRead, upstream, [this, client, upstream, index] {
            const QByteArray bytes = client->readAll();
            if (bytes.contains("Upgrade: websocket") || bytes.contains("upgrade: websocket"))
                m_pairs[index].realtime = true;
            upstream->write(bytes);
        });
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, upstream, [client, upstream] {
            upstream->disconnectFromHost();
            client->deleteLater();
        });
    }

    QUrl m_target;
    QTcpServer m_server;
    QList<Pair> m_pairs;
    bool m_cut = false;
};
