/*
 * Moves messages between a local socket and its channel, turning frames into JSON objects and
 * back. Incoming bytes pass through the frame reader to receive(), and the channel's send signal
 * comes back to write(). A disconnection closes the channel, and a closed channel ends the
 * connection, so either side can start the shutdown.
 */
#include "browser_connection.h"

#include "browser_channel.h"
#include "core/logging/log_categories.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

BrowserConnection::BrowserConnection(QLocalSocket *socket, BrowserChannel *channel, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_channel(channel)
{
    m_socket->setParent(this);
    m_channel->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &BrowserConnection::readFrames);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        m_channel->close(QStringLiteral("the browser host disconnected"));
        emit finished();
    });
    connect(m_channel, &BrowserChannel::send, this, &BrowserConnection::write);
    connect(m_channel, &BrowserChannel::closed, this, &BrowserConnection::end);
}

void BrowserConnection::readFrames()
{
    const QByteArray bytes = m_socket->readAll();
    m_reader.feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // One read can bring several frames. Handling one may close the channel, and the rest are then
    // dropped.
    while (auto payload = m_reader.next()) {
        if (m_ending)
            return;
        // A payload that is not a JSON object becomes an empty one, which has no type and makes an
        // open or new channel close.
        m_channel->receive(QJsonDocument::fromJson(QByteArray::fromStdString(*payload)).object());
    }
    if (m_reader.error() != browserframe::FrameError::None)
        m_channel->close(QString::fromLatin1(browserframe::describe(m_reader.error())));
}

void BrowserConnection::write(const QByteArray &json)
{
    if (m_ending)
        return;
    // Browsers drop a host that sends more; nothing of ours should ever be this long.
    if (static_cast<std::size_t>(json.size()) > browserframe::kMaxPayloadBytes)
        return m_channel->close(QStringLiteral("an answer longer than 1 MiB"));
    const std::string frame
        = browserframe::encode(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    m_socket->write(frame.data(), static_cast<qint64>(frame.size()));
}

void BrowserConnection::end(const QString &reason)
{
    if (m_ending)
        return;
    // Set before disconnecting, so no further frame is read or written while the socket finishes
    // sending.
    m_ending = true;
    qCInfo(lcBrowser).noquote() << "Canale del browser chiuso:" << reason;
    // What was written before (a refusal the extension should read) still goes out.
    m_socket->disconnectFromServer();
}
