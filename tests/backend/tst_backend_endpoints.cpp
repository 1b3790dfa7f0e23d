/*
 * Checks how one base URL is turned into the REST address, the realtime WebSocket address and the
 * session storage key, and which bases count as invalid. Each test function has a _data twin that
 * fills a table; Qt Test runs the function once per row, and QFETCH reads that row's columns by
 * name and type. The tests need no network, since they compare only text and validity.
 */
#include "backend/backend_endpoints.h"

#include <QTest>

class TestBackendEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("realtime");
        QTest::addColumn<QString>("storageKey");

        QTest::newRow("hosted project over https") << "https://abcdefgh.supabase.co"
                                                   << "https://abcdefgh.supabase.co/rest/v1"
                                                   << "wss://abcdefgh.supabase.co/realtime/v1/websocket"
                                                   << "sb-abcdefgh-auth-token";
        QTest::newRow("trailing slash is not doubled") << "https://abcdefgh.supabase.co/"
                                                       << "https://abcdefgh.supabase.co/rest/v1"
                                                       << "wss://abcdefgh.supabase.co/realtime/v1/websocket"
                                                       << "sb-abcdefgh-auth-token";
        // The storage key takes the host's text up to its first dot, so this numeric host gives
        // sb-127-auth-token. The port stays in both addresses but not in the key, and http maps to
        // ws where https maps to wss.
        QTest::newRow("local server over http keeps its port") << "http://127.0.0.1:54321"
                                                               << "http://127.0.0.1:54321/rest/v1"
                                                               << "ws://127.0.0.1:54321/realtime/v1/websocket"
                                                               << "sb-127-auth-token";
        QTest::newRow("server behind a path prefix") << "https://vault.example.org/velandra"
                                                     << "https://vault.example.org/velandra/rest/v1"
                                                     << "wss://vault.example.org/velandra/realtime/v1/websocket"
                                                     << "sb-vault-auth-token";
    }

    void addresses()
    {
        QFETCH(QString, base);
        const BackendEndpoints endpoints {QUrl(base)};
        QVERIFY(endpoints.isValid());
        // QTEST compares with the column of the given name in the current row, so these strings
        // must match the addColumn names.
        QTEST(endpoints.rest().toString(), "rest");
        QTEST(endpoints.realtimeWebSocket().toString(), "realtime");
        QTEST(endpoints.sessionStorageKey(), "storageKey");
    }

    void rejectsWhatIsNotAnHttpBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("empty") << "";
        // A right scheme alone is not enough: without a host the base is still invalid.
        QTest::newRow("no host") << "http://";
        QTest::newRow("websocket scheme") << "ws://127.0.0.1:54321";
        QTest::newRow("file") << "file:///etc/passwd";
    }

    void rejectsWhatIsNotAnHttpBase()
    {
        QFETCH(QString, base);
        QVERIFY(!BackendEndpoints(QUrl(base)).isValid());
    }
};

QTEST_GUILESS_MAIN(TestBackendEndpoints)
#include "tst_backend_endpoints.moc"
