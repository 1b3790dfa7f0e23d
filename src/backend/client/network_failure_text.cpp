/*
 * Turns a Qt network error and the request's address into one Italian sentence for the user.
 * textFor() names the server, lets isTimeout() pick out the timeouts, and sorts the remaining
 * codes into groups that share a sentence.
 */
#include "backend/client/network_failure_text.h"

namespace network_failure_text {

bool isTimeout(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError
        || error == QNetworkReply::ProxyTimeoutError;
}

QString textFor(QNetworkReply::NetworkError error, const QUrl &url)
{
    // QUrl::port() gives -1 when the address names no port, so host "db" with port 8000 reads
    // "db:8000", and without one just "db".
    const QString server = url.port() >= 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
    // Tested before the switch, which has no case for these codes: a timeout would otherwise get
    // the general sentence of the default branch.
    if (isTimeout(error))
        return QStringLiteral("Il server %1 non ha risposto in tempo.").arg(server);
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("Il server %1 non è raggiungibile. Controlla la connessione e riprova.").arg(server);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return QStringLiteral("Il server %1 ha chiuso la connessione prima di rispondere.").arg(server);
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("La connessione sicura con il server %1 non è riuscita.").arg(server);
    default:
        return QStringLiteral("La comunicazione con il server %1 non è riuscita.").arg(server);
    }
}

} // namespace network_failure_text
