/*
 * Answers each connection from its request line alone: the path is cut out, counted, looked up and
 * served, then the connection is closed. Headers and any body of the request are not read.
 */
#include "file_http_server.h"

#include <QTcpSocket>

FileHttpServer::FileHttpServer(QObject *parent)
    : QObject(parent)
{
    // Port 0 lets the system pick a free port, which url() reads back.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("FileHttpServer: cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // readyRead can fire several times for a request, so this waits for a full first
                // line and then answers only once.
                if (socket->property("answered").toBool() || !socket->canReadLine())
                    return;
                const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
                socket->setProperty("answered", true);
                answer(socket, requestLine.value(1));
            });
        }
    });
}

QUrl FileHttpServer::url(const QByteArray &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromUtf8(path)));
}

void FileHttpServer::answer(QTcpSocket *socket, const QByteArray &path)
{
    ++m_hits[path];
    const auto found = m_files.constFind(path);
    if (found == m_files.constEnd()) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
    } else {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n";
        // The announced length is that of the full body even when cutAfter shortens it, so the
        // client can notice the missing bytes.
        if (found->announceLength)
            head += "Content-Length: " + QByteArray::number(found->body.size()) + "\r\n";
        socket->write(head + "\r\n");
        socket->write(found->cutAfter < 0 ? found->body : found->body.left(found->cutAfter));
    }
    socket->disconnectFromHost(); // after the queued bytes are sent
}
