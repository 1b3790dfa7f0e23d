/*
 * Collects incoming bytes per connection, cuts complete requests out of them, records each one and
 * writes what the handler returns. Connections stay open between requests, so parsing must find
 * exactly where one request ends and the next begins.
 */
#include "recording_http_server.h"

#include <QTcpSocket>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses one request from the front of `buffer` and removes it; none while incomplete.
std::optional<RecordingHttpServer::Request> takeRequest(QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return at the end of lines, which trimmed()
    // removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    RecordingHttpServer::Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // Nothing has been removed yet, so the next read starts parsing afresh with more bytes. With
    // the blank line at offset 100 and a length of 20, 124 bytes are needed.
    if (buffer.size() < headEnd + 4 + contentLength)
        return std::nullopt;
    request.body = buffer.mid(headEnd + 4, contentLength);
    // Takes away this request only; bytes of a following one stay at the front.
    buffer.remove(0, headEnd + 4 + contentLength);
    return request;
}

} // namespace

QByteArray RecordingHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

RecordingHttpServer::RecordingHttpServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &RecordingHttpServer::onNewConnection);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("RecordingHttpServer: cannot listen on 127.0.0.1");
}

QUrl RecordingHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void RecordingHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Lives as long as its socket, because a request may arrive in several pieces; the
        // destroyed signal frees it.
        auto *buffer = new QByteArray;
        connect(socket, &QObject::destroyed, socket, [buffer] { delete buffer; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // One read may bring several requests, so it goes on until what is left is incomplete.
            while (std::optional<Request> request = takeRequest(*buffer)) {
                // Recorded before the handler runs, so requests left unanswered are listed too.
                m_requests.append(*request);
                const std::optional<Response> response = m_handler(*request);
                if (!response)
                    continue; // hang: never answer this one
                // The connection is kept open, so Content-Length is what tells the client where
                // the body ends.
                QByteArray out = "HTTP/1.1 " + QByteArray::number(response->status) + ' '
                    + reasonPhrase(response->status) + "\r\nContent-Type: " + response->contentType
                    + "\r\nContent-Length: " + QByteArray::number(response->body.size())
                    + "\r\nConnection: keep-alive\r\n\r\n" + response->body;
                socket->write(out);
            }
        });
    }
}
