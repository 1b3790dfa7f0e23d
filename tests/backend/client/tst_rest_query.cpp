/*
 * Checks the URL a RestQuery produces from a table, a column list, equality filters and a limit.
 * The rows of url_data feed url(), which sets the optional parts only where a row supplies them
 * and compares the percent-encoded result byte for byte. The last test covers what the row format
 * has no room for: more than one filter.
 */
#include "backend/client/rest_query.h"

#include <QTest>

class TestRestQuery : public QObject
{
    Q_OBJECT

private slots:
    void url_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("expected");

        // Ends in the table name that url() sets, so a row spells out just the query string it
        // expects.
        const QByteArray base = "http://127.0.0.1:54321/rest/v1/passwords";
        QTest::newRow("columns, uid filter and limit")
            << "id"
            << "uid"
            << "6b1f0c5e-1d2a-4c1e-9f00-0a1b2c3d4e5f" << 1
            << base + "?select=id&uid=eq.6b1f0c5e-1d2a-4c1e-9f00-0a1b2c3d4e5f&limit=1";
        QTest::newRow("all columns, no limit") << "*"
                                               << "uid"
                                               << "u1" << -1 << base + "?select=*&uid=eq.u1";
        QTest::newRow("column list loses its spaces") << "color, dark"
                                                      << "uid"
                                                      << "u1" << -1 << base + "?select=color,dark&uid=eq.u1";
        // The service takes everything after "eq." literally; a value must not be able to
        // add a filter (&), start a fragment (#) or turn into a space (+).
        QTest::newRow("value with query delimiters is encoded")
            << "*"
            << "uid"
            << "a&uid=neq.b#c+d e" << -1 << base + "?select=*&uid=eq.a%26uid%3Dneq.b%23c%2Bd%20e";
        QTest::newRow("value with list punctuation stays one value")
            << "*"
            << "uid"
            << "x,y.(z)\"" << -1 << base + "?select=*&uid=eq.x%2Cy.%28z%29%22";
        QTest::newRow("non-ASCII value") << "*"
                                         << "uid" << QString::fromUtf8("caffè") << -1
                                         << base + "?select=*&uid=eq.caff%C3%A8";
        // The expected URL has no select= part at all, and the filter directly follows the
        // question mark.
        QTest::newRow("no select") << ""
                                   << "id"
                                   << "42" << -1 << base + "?id=eq.42";
    }

    void url()
    {
        QFETCH(QString, select);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, limit);
        RestQuery query;
        query.table = QStringLiteral("passwords");
        // An empty column leaves the field untouched instead of assigning an empty string, so that
        // row exercises the default.
        if (!select.isEmpty())
            query.select = select;
        query.filters = {{column, value}};
        // -1 in a row means the limit stays unset; 0 would be passed on as a real limit.
        if (limit >= 0)
            query.limit = limit;
        // toEncoded() keeps the escapes visible, so %2B and a bare + compare as different.
        QTEST(query.url(QUrl(QStringLiteral("http://127.0.0.1:54321/rest/v1"))).toEncoded(), "expected");
    }

    void severalFiltersCombine()
    {
        RestQuery query;
        query.table = QStringLiteral("passwords");
        // The expected URL keeps the list order, id before uid, so reordering the filters fails
        // here.
        query.filters = {{QStringLiteral("id"), QStringLiteral("7")}, {QStringLiteral("uid"), QStringLiteral("u1")}};
        QCOMPARE(query.url(QUrl(QStringLiteral("https://p.supabase.co/rest/v1"))).toEncoded(),
            QByteArray("https://p.supabase.co/rest/v1/passwords?id=eq.7&uid=eq.u1"));
    }
};

QTEST_GUILESS_MAIN(TestRestQuery)
#include "tst_rest_query.moc"
