/*
 * Serves an update manifest from a local HTTP server and checks when checkForUpdate offers a
 * release for a given running version. A newer version gives an entry; an equal or older one, an
 * error status, an unreadable body, silence or an absent server gives an empty optional, not an
 * exception. The server also records the requests, so the tests can check that one GET for the
 * manifest path was sent.
 */
#include "backend/update/update_check.h"
#include "recording_http_server.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// The android entry has a higher version and a different url. Reading it by mistake would offer an
// update in rows that expect none and would fail the field comparison in the others.
const QByteArray kManifest = "{\"windows\": {\"version\": \"1.4.3\", \"url\": \"https://updates.example/v1.4.3.zip\", "
                             "\"notes\": \"Correzioni\"},"
                             " \"android\": {\"version\": \"9.0.0\", \"url\": \"x\"}}";

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("offered");

        QTest::newRow("newer release") << 200 << kManifest << "1.4.2" << true;
        QTest::newRow("same release") << 200 << kManifest << "1.4.3" << false;
        // Version parts compare as numbers: 10 is above 4, so 1.10.0 is newer than 1.4.3. Compared
        // as text, 1.10.0 would sort first and the older release would be offered.
        QTest::newRow("running is newer") << 200 << kManifest << "1.10.0" << false;
        QTest::newRow("byte-order mark before the document")
            << 200 << QByteArray("\xEF\xBB\xBF" + kManifest) << "1.4.2" << true;
        // 1.4.2 alone would be offered 1.4.3, as in the first row; with the suffix the expected
        // answer is no offer.
        QTest::newRow("running version with a build suffix") << 200 << kManifest << "1.4.2+5" << false;
        // The error rows carry a valid, newer manifest, so only the status can be the reason for
        // no offer.
        QTest::newRow("not found") << 404 << kManifest << "1.4.2" << false;
        QTest::newRow("unavailable") << 503 << kManifest << "1.4.2" << false;
        QTest::newRow("an HTML error page") << 200 << QByteArray("<html>oops</html>") << "1.4.2" << false;
        QTest::newRow("empty body") << 200 << QByteArray() << "1.4.2" << false;
    }

    void check()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, running);
        QFETCH(bool, offered);
        RecordingHttpServer server([&](const RecordingHttpServer::Request &) {
            return RecordingHttpServer::Response {status, body};
        });
        const QUrl manifest = server.baseUrl().resolved(QUrl(QStringLiteral("/app/latest.json")));
        const std::optional<PlatformUpdateInfo> entry = QCoro::waitFor(checkForUpdate(manifest, running));
        QCOMPARE(entry.has_value(), offered);
        if (entry) {
            QCOMPARE(*entry,
                (PlatformUpdateInfo {QStringLiteral("1.4.3"), QStringLiteral("https://updates.example/v1.4.3.zip"),
                    QStringLiteral("Correzioni"), QString(), QString()}));
        }
        // Exactly one request is expected in each row, so a retry after a 404 or 503 would fail
        // here.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
        QCOMPARE(server.requests().first().target, QByteArray("/app/latest.json"));
    }

    void aServerThatNeverAnswersGivesNothing()
    {
        RecordingHttpServer server([](const RecordingHttpServer::Request &) { return std::nullopt; });
        const QUrl manifest = server.baseUrl().resolved(QUrl(QStringLiteral("/app/latest.json")));
        // The short limit of 300 ms ends the wait for a server that stays silent. The request
        // count below shows that the server was reached.
        QCOMPARE(QCoro::waitFor(checkForUpdate(manifest, QStringLiteral("1.0.0"), 300ms)), std::nullopt);
        QCOMPARE(server.requests().size(), 1);
    }

    void noServerGivesNothing()
    {
        QUrl manifest;
        {
            // The server lives only in this scope, so its address is known but nothing listens
            // there when the check runs.
            RecordingHttpServer server([](const RecordingHttpServer::Request &) { return std::nullopt; });
            manifest = server.baseUrl().resolved(QUrl(QStringLiteral("/app/latest.json")));
        }
        QCOMPARE(QCoro::waitFor(checkForUpdate(manifest, QStringLiteral("1.0.0"))), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
