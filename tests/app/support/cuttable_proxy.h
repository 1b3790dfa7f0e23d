#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A loopback TCP relay in front of the real server that can drop one kind of request:
// after refuse("POST /rest/v1/preferencies") the connection carrying such a request is
// aborted before the server sees it, until restore(). Every other request and the live
// streams go through, so one write fails as on a flaky network while the rest works.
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

    void refuse(const QByteArray &requestLine) { m_refused = requestLine; }
    void restore() { m_refused.clear(); }

private:
    void accept(QTcpSocket *client)
    {
        client->setParent(this);
        auto *upstream = new QTcpSocket(client);
        upstream->connectToHost(QHostAddress::LocalHost, quint16(m_target.port()));
        connect(client, &QTcpSocket::readyRead, upstream, [this, client, upstream] {
            const QByteArray bytes = client->readAll();
            if (!m_refused.isEmpty() && bytes.contains(m_refused)) {
                client->abort();
                return;
            }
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
    QByteArray m_refused;
};
