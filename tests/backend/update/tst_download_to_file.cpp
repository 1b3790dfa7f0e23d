/*
 * Downloads a generated body of just over five MiB from a local HTTP server and checks the file
 * written, the progress reported and the message of each kind of failure. The tests pass the
 * coroutine to failureOf, which runs it to its end and turns an UpdateFailure into its text, so
 * success and failure are both compared as strings. Each test uses its own server and temporary
 * folder, while the body is shared.
 */
#include "backend/update/download_to_file.h"
#include "core/update/update_failure.h"
#include "file_http_server.h"
#include "wait_for.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One call of the progress callback, stored so the whole sequence can be checked after the
// download. An empty total means that no length was announced.
struct Progress
{
    qint64 received;
    std::optional<qint64> total;
};

// Five MiB of bytes that differ from piece to piece, so a reordered or repeated piece shows.
QByteArray releaseBody()
{
    QByteArray body;
    // The loop is bounded by the size and not by i, so the result may pass five MiB by part of the
    // last number. Tests must therefore use body.size() and not the round figure.
    for (int i = 0; body.size() < 5 * 1024 * 1024; ++i)
        body += QByteArray::number(i) + ' ';
    return body;
}

// An empty string means the task finished without an UpdateFailure. Any other exception type
// passes through to the caller.
QString failureOf(QCoro::Task<void> task)
{
    try {
        runTask(std::move(task));
        return QString();
    } catch (const UpdateFailure &failure) {
        return failure.message();
    }
}

} // namespace

// The body is a const member built with the test object, so the rows serve and compare the same
// bytes without generating them again.
class TestDownloadToFile : public QObject
{
    Q_OBJECT

    const QByteArray m_body = releaseBody();

private slots:
    void streamsTheBodyToTheFile_data()
    {
        QTest::addColumn<bool>("announceLength");
        QTest::newRow("length announced") << true;
        QTest::newRow("no length") << false;
    }

    void streamsTheBodyToTheFile()
    {
        QFETCH(bool, announceLength);
        FileHttpServer server;
        server.serve("/v2.zip", {m_body, announceLength});
        QTemporaryDir dir;
        const QString destination = dir.filePath("update.zip");
        // The old file is about twice as long as the body. Writing over it without truncating
        // would leave a tail of x bytes, and the comparison of the whole content would fail.
        QFile stale(destination);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(10 * 1024 * 1024, 'x')); // replaced, not overwritten in place
        stale.close();

        QList<Progress> progress;
        const DownloadProgress onProgress = [&](qint64 received, std::optional<qint64> total) {
            progress.append({received, total});
        };
        QCOMPARE(failureOf(downloadToFile(server.url("/v2.zip"), destination, onProgress)), QString());

        QFile file(destination);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == m_body);
        // Several pieces, each reported with the running count, the last one complete.
        QVERIFY(progress.size() > 1);
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i].received > progress[i - 1].received);
        QCOMPARE(progress.last().received, m_body.size());
        for (const Progress &p : progress)
            QCOMPARE(p.total, announceLength ? std::optional<qint64>(m_body.size()) : std::nullopt);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("failureStart");

        QTest::newRow("not found") << QByteArray("/missing.zip") << kMaxDownloadBytes
                                   << "Download fallito: HTTP 404, uri = ";
        QTest::newRow("cut short") << QByteArray("/cut.zip") << kMaxDownloadBytes << "Download interrotto: ";
        // The bound of 1 << 20 is 1,048,576 bytes, far below the body, and the message is expected
        // to show it as 1 MiB. The next row repeats this without an announced length, where the
        // excess can only show from the bytes received.
        QTest::newRow("over the bound, announced")
            << QByteArray("/v2.zip") << qint64(1 << 20) << "Download fallito: l'archivio supera 1 MiB";
        QTest::newRow("over the bound, not announced")
            << QByteArray("/unannounced.zip") << qint64(1 << 20) << "Download fallito: l'archivio supera 1 MiB";
    }

    void failures()
    {
        QFETCH(QByteArray, path);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, failureStart);
        FileHttpServer server;
        server.serve("/v2.zip", {m_body});
        server.serve("/unannounced.zip", {m_body, false});
        server.serve("/cut.zip", {m_body, true, m_body.size() / 2});
        QTemporaryDir dir;
        const QString failure
            = failureOf(downloadToFile(server.url(path), dir.filePath("update.zip"), DownloadProgress(), maxBytes));
        QVERIFY2(failure.startsWith(failureStart), qPrintable(failure));
        if (path == "/missing.zip") {
            QCOMPARE(failure, "Download fallito: HTTP 404, uri = " + server.url(path).toString());
            QVERIFY(!QFile::exists(dir.filePath("update.zip")));
        }
    }

    void noServerFails()
    {
        QUrl url;
        {
            // The inner scope destroys the server before the download starts, leaving a
            // well-formed URL with nothing behind it.
            FileHttpServer server;
            url = server.url("/v2.zip");
        }
        QTemporaryDir dir;
        QVERIFY(failureOf(downloadToFile(url, dir.filePath("update.zip"), DownloadProgress()))
                    .startsWith("Download fallito: nessuna risposta da "));
    }
};

QTEST_GUILESS_MAIN(TestDownloadToFile)
#include "tst_download_to_file.moc"
