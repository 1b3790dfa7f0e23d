#include "backend/update/download_to_file.h"

#include "backend/update/time_limited_get.h"
#include "core/async/next_emission.h"
#include "core/logging/log_categories.h"
#include "core/update/update_failure.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace {

// What arrives is written at once; Qt stops reading the socket while this much waits.
constexpr qint64 kReadBuffer = 1 << 20;

// The state of one download, filled by the reply's signals while the coroutine waits.
class BodyWriter
{
public:
    BodyWriter(QNetworkReply &reply, const QUrl &url, const QString &destination, const DownloadProgress &onProgress,
        qint64 maxBytes)
        : m_reply(reply)
        , m_url(url)
        , m_file(destination)
        , m_onProgress(onProgress)
        , m_maxBytes(maxBytes)
    { }

    // Writes what has arrived; stops the download at the first failure.
    void takeAvailable()
    {
        if (m_failure) {
            m_reply.readAll(); // dropped, so a reply that still runs is not held up by a full buffer
            return;
        }
        if (!m_file.isOpen() && !begin())
            return;
        const QByteArray piece = m_reply.readAll();
        if (piece.isEmpty())
            return;
        m_received += piece.size();
        if (m_received > m_maxBytes)
            return fail(tooLarge());
        if (m_file.write(piece) != piece.size())
            return fail(QStringLiteral("Impossibile scrivere l'archivio scaricato: ") + m_file.fileName());
        if (m_onProgress)
            m_onProgress(m_received, announcedLength());
    }

    // After the reply finished: throws the first failure, or the one the end reveals.
    void finish()
    {
        if (!m_failure) {
            takeAvailable(); // an empty body sends no readyRead
        }
        if (m_file.isOpen() && !m_file.flush() && !m_failure)
            m_failure = QStringLiteral("Impossibile scrivere l'archivio scaricato: ") + m_file.fileName();
        m_file.close();
        if (m_failure)
            throw UpdateFailure(*m_failure);
        const std::optional<qint64> total = announcedLength();
        if (m_reply.error() != QNetworkReply::NoError || (total && *total != m_received)) {
            qCWarning(lcUpdate).noquote() << "Download interrotto:" << m_reply.errorString();
            throw UpdateFailure(QStringLiteral("Download interrotto: ricevuti %1 byte, poi la connessione si è persa.")
                                    .arg(m_received));
        }
    }

private:
    // Checks the status before the first byte is written anywhere.
    bool begin()
    {
        const QVariant status = m_reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            qCWarning(lcUpdate).noquote()
                << "Nessuna risposta dal server degli aggiornamenti:" << m_reply.errorString();
            fail(QStringLiteral("Download fallito: nessuna risposta da %1. Controlla la rete e riprova.")
                     .arg(m_url.toString()));
            return false;
        }
        if (status.toInt() != 200) {
            fail(QStringLiteral("Download fallito: HTTP %1, uri = %2").arg(status.toInt()).arg(m_url.toString()));
            return false;
        }
        if (const std::optional<qint64> total = announcedLength(); total && *total > m_maxBytes) {
            fail(tooLarge());
            return false;
        }
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(QStringLiteral("Impossibile scrivere l'archivio scaricato: ") + m_file.fileName());
            return false;
        }
        return true;
    }

    std::optional<qint64> announcedLength() const
    {
        const QVariant length = m_reply.header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return std::nullopt;
        return length.toLongLong();
    }

    QString tooLarge() const
    {
        return QStringLiteral("Download fallito: l'archivio supera %1 MiB").arg(m_maxBytes >> 20);
    }

    // Aborts a body still coming from the event loop: aborting finishes the reply, which
    // could resume the waiting coroutine, and end this object, while a signal of the reply
    // still runs here. A reply that already carries an error (an HTTP status) is left to
    // finish on its own: Qt does not finish it again once aborted.
    void fail(const QString &message)
    {
        m_failure = message;
        if (m_reply.error() != QNetworkReply::NoError)
            return;
        QNetworkReply *reply = &m_reply;
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (!reply->isFinished())
                    reply->abort();
            },
            Qt::QueuedConnection);
    }

    QNetworkReply &m_reply;
    QUrl m_url;
    QFile m_file;
    const DownloadProgress &m_onProgress;
    qint64 m_maxBytes;
    qint64 m_received = 0;
    std::optional<QString> m_failure;
};

} // namespace

QCoro::Task<void> downloadToFile(QUrl url, QString destination, DownloadProgress onProgress, qint64 maxBytes)
{
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(client->get(QNetworkRequest(url)));
    reply->setReadBufferSize(kReadBuffer);
    BodyWriter writer(*reply, url, destination, onProgress, maxBytes);
    const QMetaObject::Connection arrivals
        = QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&writer] { writer.takeAvailable(); });
    if (!reply->isFinished())
        co_await nextEmission(reply.get(), &QNetworkReply::finished);
    QObject::disconnect(arrivals);
    writer.finish();
}
