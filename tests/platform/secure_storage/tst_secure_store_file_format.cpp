/*
 * Checks the text format of the secure store file in both directions: entries must survive encode
 * and decode, and damaged input must give nullopt instead of partial entries. The damaged rows are
 * built by hand from a magic, a count and length-prefixed keys and values.
 */
#include "platform/secure_store_file_format.h"

#include <QTest>

using secure_store_file::Entries;

class TestSecureStoreFileFormat : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        // The explicit length 7 keeps the zero byte and what follows it. Empty keys and empty
        // values are valid too.
        const Entries entries {{"", "empty key"}, {"MASTER_PASSWORD_abc", std::string("bin\0ary", 7)},
            {"SAVED_ACCOUNTS", "[]"}, {"Z", ""}};
        QCOMPARE(secure_store_file::decode(secure_store_file::encode(entries)), entries);
        QCOMPARE(secure_store_file::decode(secure_store_file::encode({})), Entries {});
    }

    void malformedTextIsRejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Writes a number as four bytes, lowest first: le(50) gives 32 00 00 00 in hex.
        const auto le = [](quint32 v) {
            return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF) + char((v >> 16) & 0xFF)
                + char((v >> 24) & 0xFF);
        };
        const QByteArray oneEntry = "VLS1" + le(1) + le(1) + "k" + le(1) + "v";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("wrong magic") << "VLS2" + le(0);
        QTest::newRow("count missing") << QByteArray("VLS1\x01", 5);
        // Skipping 8 bytes drops the magic and the count of oneEntry, leaving one record where two
        // are announced.
        QTest::newRow("count larger than entries") << "VLS1" + le(2) + oneEntry.mid(8);
        QTest::newRow("huge count, no entries") << "VLS1" + le(0xFFFFFFFF);
        QTest::newRow("length past the end") << "VLS1" + le(1) + le(50) + "k";
        QTest::newRow("value missing") << "VLS1" + le(1) + le(1) + "k";
        QTest::newRow("trailing bytes") << oneEntry + "x";
        QTest::newRow("repeated key") << "VLS1" + le(2) + le(1) + "k" + le(0) + le(1) + "k" + le(0);
        // Each record is well formed here; only the order, "b" before "a", is wrong.
        QTest::newRow("unsorted keys") << "VLS1" + le(2) + le(1) + "b" + le(0) + le(1) + "a" + le(0);
    }

    void malformedTextIsRejected()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(secure_store_file::decode(bytes.toStdString()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSecureStoreFileFormat)
#include "tst_secure_store_file_format.moc"
