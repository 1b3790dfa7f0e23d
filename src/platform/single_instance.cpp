#include "platform/single_instance.h"

#include "core/logging/log_categories.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

constexpr int kHandOverTimeoutMs = 1500;
// An activation is a few arguments; anything larger is not one of ours.
constexpr qint64 kMaxActivationBytes = 64 * 1024;

// A short name per user and key: socket paths are length-limited, and another user's
// copy must never receive our arguments or answer for us.
QString serverNameFor(const QString &key)
{
    const QByteArray user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")).toUtf8();
    const QByteArray home = QDir::homePath().toUtf8();
    const QByteArray digest
        = QCryptographicHash::hash(key.toUtf8() + '\0' + user + '\0' + home, QCryptographicHash::Sha256);
    return key + QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_serverName(serverNameFor(key))
{ }

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList &arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kHandOverTimeoutMs))
        return false;
    QByteArray message;
    QDataStream writer(&message, QIODevice::WriteOnly);
    writer << arguments;
    QDataStream framed(&socket);
    framed << message;
    socket.flush();
    // The running copy closes the connection once it has read the message.
    socket.waitForDisconnected(kHandOverTimeoutMs);
    return true;
}

bool SingleInstance::passToRunningCopy(const QStringList &arguments)
{
    return handOver(arguments);
}

bool SingleInstance::claim(const QStringList &arguments)
{
    // Two launches at the same moment take turns: the second then finds the first.
    const QString lockDir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    m_claimLock = std::make_unique<QLockFile>(lockDir + QLatin1Char('/') + m_serverName + QStringLiteral(".lock"));
    m_claimLock->lock();

    if (handOver(arguments)) {
        m_claimLock->unlock();
        return false;
    }
    // Nobody answered: a socket left by a copy that crashed is stale.
    QLocalServer::removeServer(m_serverName);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName))
        qCWarning(lcPlatform) << "Istanza singola non disponibile:" << m_server->errorString();
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::readActivation);
    m_claimLock->unlock();
    return true;
}

void SingleInstance::readActivation()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxActivationBytes) {
                socket->abort();
                return;
            }
            QDataStream stream(socket);
            stream.startTransaction();
            QByteArray message;
            stream >> message;
            if (!stream.commitTransaction())
                return; // not all there yet
            QStringList arguments;
            QDataStream reader(message);
            reader >> arguments; // garbage reads as an empty or partial list
            socket->disconnectFromServer();
            emit activationRequested(arguments);
        });
    }
}
