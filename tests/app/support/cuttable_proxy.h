#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <utility>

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
    // As a stalled server that resumes: the first such request is kept from the server (its
    // sender times out); when the next such request comes, the kept one is delivered first
    // and the new one only once the server has answered the kept one.
    void deliverLate(const QByteArray &requestLine) { m_late = requestLine; }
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
            if (lateDelivery(client, upstream, bytes))
                return;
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

    // True when `bytes` are kept back (the late request, or one waiting behind it).
    bool lateDelivery(QTcpSocket *client, QTcpSocket *upstream, const QByteArray &bytes)
    {
        if (client->property("kept").toBool()) {
            m_kept += bytes;
            return true;
        }
        if (client->property("waiting").toBool()) {
            client->setProperty("behind", client->property("behind").toByteArray() + bytes);
            return true;
        }
        if (m_late.isEmpty() || !bytes.contains(m_late))
            return false;
        if (m_kept.isEmpty()) {
            client->setProperty("kept", true);
            m_kept = bytes;
            return true;
        }
        m_late.clear();
        client->setProperty("waiting", true);
        client->setProperty("behind", bytes);
        auto *late = new QTcpSocket(this);
        connect(late, &QTcpSocket::connected, late, [this, late] { late->write(std::exchange(m_kept, {})); });
        connect(late, &QTcpSocket::readyRead, client, [late, client, upstream] {
            late->readAll();
            if (!client->property("waiting").toBool())
                return;
            client->setProperty("waiting", false);
            upstream->write(client->property("behind").toByteArray());
        });
        connect(late, &QTcpSocket::disconnected, late, &QObject::deleteLater);
        late->connectToHost(QHostAddress::LocalHost, quint16(m_target.port()));
        return true;
    }

    QUrl m_target;
    QTcpServer m_server;
    quint16 m_port = 0;
    QByteArray m_refused;
    QByteArray m_held;
    QByteArray m_late;
    // The late request's bytes while the server "stalls".
    QByteArray m_kept;
};
