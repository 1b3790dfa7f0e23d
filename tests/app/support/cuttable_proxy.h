#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A loopback TCP relay in front of the real server that can drop one kind of request:
// after refuse("POST /rest/v1/preferencies") the connection carrying such a request is
// aborted before the server sees it, until restore(). Every other request and the live
// streams go through, so one write fails as on a flaky network while the rest works.
// holdAnswers(requestLine) lets such a request reach the server but never relays its
// answer: the write is done, and the client hears nothing.
class CuttableProxy : public QObject
{
public:
    explicit CuttableProxy(const QUrl &target)
        : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost);
        m_port = m_server.serverPort();
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                accept(client);
        });
    }

    QUrl url() const
    {
        QUrl url = m_target;
        url.setPort(m_port);
        return url;
    }

    void refuse(const QByteArray &requestLine) { m_refused = requestLine; }
    void restore()
    {
        m_refused.clear();
        m_held.clear();
    }
    void holdAnswers(const QByteArray &requestLine) { m_held = requestLine; }
    // As a stopped server: nothing listens on the port any more, open connections end.
    void stop()
    {
        m_server.close();
        for (QTcpSocket *client : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly))
            client->abort();
    }
    // As the server started again: the same port listens once more.
    bool start() { return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port); }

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
            if (!m_held.isEmpty() && bytes.contains(m_held))
                client->setProperty("answersHeld", true);
            upstream->write(bytes);
        });
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] {
            const QByteArray answer = upstream->readAll();
            if (!client->property("answersHeld").toBool())
                client->write(answer);
        });
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, upstream, [client, upstream] {
            upstream->disconnectFromHost();
            client->deleteLater();
        });
    }

    QUrl m_target;
    QTcpServer m_server;
    quint16 m_port = 0;
    QByteArray m_refused;
    QByteArray m_held;
};
