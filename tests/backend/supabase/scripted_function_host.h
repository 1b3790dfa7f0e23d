/*
 * A one-shot HTTP responder on loopback for tests. Each accepted socket feeds answer(), which
 * collects bytes until the headers and the announced body are in, records the request line, writes
 * the reply and closes. Work happens in socket signals, so the thread owning the object must run
 * an event loop.
 */
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Answers the delete-account function with a status and body the test picks, which the
// real server's function never gives (204, a 500 with a JSON error, a non-JSON body).
// Every other request (the audit line) gets 201 with no body. One request per connection.
class ScriptedFunctionHost : public QObject
{
    Q_OBJECT

public:
    // Read when a request completes, so a test sets status, reason and body before sending it.
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<QByteArray> requestLines;

    ScriptedFunctionHost()
    {
        // Port 0 lets the system pick a free one; url() reports which.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, hence the loop.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

private:
    void answer(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so each socket keeps its own buffer between calls.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = buffer.left(headerEnd);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            // 15 is the length of "content-length:"; trimmed() also removes the \r left by
            // splitting at \n.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // The 4 is the blank-line separator. With headerEnd 100 and length 20, the request is
        // complete at 124 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        requestLines.append(requestLine);
        // Ends the life of the buffer reference; head and requestLine are separate copies and stay
        // valid.
        m_buffers.remove(socket);

        const bool function = requestLine.contains("/functions/v1/delete-account");
        const int answerStatus = function ? status : 201;
        const QByteArray answerBody = function ? body : QByteArray();
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answerStatus) + ' ' + (function ? reason : "Created")
            + "\r\nConnection: close\r\n";
        // A 204 response has no body, so it gets neither a Content-Length nor content.
        if (answerStatus != 204)
            response += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(answerBody.size())
                + "\r\n";
        response += "\r\n" + (answerStatus != 204 ? answerBody : QByteArray());
        socket->write(response);
        // Closes only after the pending bytes are written, so the reply isn't cut off.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
