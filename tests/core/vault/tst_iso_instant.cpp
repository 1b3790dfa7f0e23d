/*
 * Checks the reading of ISO 8601 texts into microseconds since the epoch, and the writing of local
 * texts that read back unchanged. Expected values are built from calendar parts by two helpers,
 * one for UTC and one for the device's zone, because a text without a zone means local time. Texts
 * that are refused must be refused by both parseIsoInstant and parseIsoDateTime.
 */
#include "core/vault/iso_instant.h"

#include <QTest>

namespace {
// QTime holds no more than milliseconds, so the microseconds are added separately after scaling by
// 1000.
qint64 utcMicros(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, qint64 micros = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch() * 1000 + micros;
}

qint64 localMicros(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, qint64 micros = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch() * 1000 + micros;
}
} // namespace

class TestIsoInstant : public QObject
{
    Q_OBJECT

private slots:
    void readsInstants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros");

        QTest::newRow("backend form with offset and fraction")
            << "2024-05-01T10:00:00.123456+00:00" << utcMicros(2024, 5, 1, 10, 0, 0, 123456);
        QTest::newRow("Z") << "2024-05-01T10:00:00Z" << utcMicros(2024, 5, 1, 10);
        QTest::newRow("lower-case z and t") << "2024-05-01t10:00:00z" << utcMicros(2024, 5, 1, 10);
        QTest::newRow("positive offset is earlier in UTC") << "2024-05-01T10:00:00+02:00" << utcMicros(2024, 5, 1, 8);
        // An offset is subtracted to reach UTC: 10:00 minus (-05:30) gives 15:30.
        QTest::newRow("negative offset without colon") << "2024-05-01T10:00:00-0530" << utcMicros(2024, 5, 1, 15, 30);
        QTest::newRow("hour-only offset") << "2024-05-01T10:00:00+01" << utcMicros(2024, 5, 1, 9);
        QTest::newRow("offset across midnight") << "2024-01-01T01:00:00+03:00" << utcMicros(2023, 12, 31, 22);
        QTest::newRow("space separator and space before zone") << "2024-05-01 10:00:00 Z" << utcMicros(2024, 5, 1, 10);
        // The digits 789 are dropped; rounding would give 123457.
        QTest::newRow("nanoseconds are cut to microseconds")
            << "2024-05-01T10:00:00.123456789Z" << utcMicros(2024, 5, 1, 10, 0, 0, 123456);
        // The fraction is scaled by its position, so ",5" is 500000 microseconds and not 5.
        QTest::newRow("comma fraction") << "2024-05-01T10:00:00,5Z" << utcMicros(2024, 5, 1, 10, 0, 0, 500000);
        QTest::newRow("minutes only") << "2024-05-01T10:30Z" << utcMicros(2024, 5, 1, 10, 30);
        QTest::newRow("basic form") << "20240501T103015Z" << utcMicros(2024, 5, 1, 10, 30, 15);
        QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << utcMicros(2024, 2, 29);
        QTest::newRow("before the epoch") << "1969-12-31T23:59:59Z" << utcMicros(1969, 12, 31, 23, 59, 59);
        QTest::newRow("date only is local midnight") << "2024-05-01" << localMicros(2024, 5, 1);
        QTest::newRow("no zone is local time") << "2024-05-01T10:00:00.25" << localMicros(2024, 5, 1, 10, 0, 0, 250000);
    }

    void readsInstants()
    {
        QFETCH(QString, text);
        // A refused text shows up as -1, so no row may expect -1; the row before the epoch expects
        // -1000000.
        QTEST(parseIsoInstant(text).value_or(-1), "micros");
    }

    void refusesWhatIsNoInstant_data()
    {
        QTest::addColumn<QString>("text");
        // Near misses of accepted forms: hour 24, second 61, a day the month lacks, an offset cut
        // short or of 24 hours. A trailing blank is refused although a blank before a zone is
        // fine. The last text spells 2024 in Arabic-Indic digits, encoded as UTF-8.
        for (const char *text : {"", " ", "ieri", "2024", "2024-05", "2024-13-01", "2024-02-30", "2023-02-29",
                 "2024-05-01T", "2024-05-01T24:00:00Z", "2024-05-01T10:60Z", "2024-05-01T10:00:61Z",
                 "2024-05-01T10:00:00.Z", "2024-05-01T10:00:00+2", "2024-05-01T10:00:00+02:", "2024-05-01T10:",
                 "2024-05-01T1", " 2024-05-01", "2024-05-01 ", "2024-05-01T10:00:00Zjunk", "2024-05-01T10:00:00 ",
                 "2024-05-01T10:00:00+24:00", "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa4-05-01"}) {
            QTest::newRow(text) << QString::fromUtf8(text);
        }
    }

    void refusesWhatIsNoInstant()
    {
        QFETCH(QString, text);
        QCOMPARE(parseIsoInstant(text), std::nullopt);
        QCOMPARE(parseIsoDateTime(text), std::nullopt);
    }

    void dateTimeIsTheSameInstantInLocalTime()
    {
        const auto value = parseIsoDateTime(u"2024-05-01T10:00:00.123456+02:00");
        QVERIFY(value);
        QCOMPARE(value->timeSpec(), Qt::LocalTime);
        // QDateTime keeps milliseconds, so 123456 microseconds come back as 123.
        QCOMPARE(value->toMSecsSinceEpoch(), utcMicros(2024, 5, 1, 8, 0, 0, 123000) / 1000);
        // This instant is 500 microseconds before the epoch. It must round down to -1; integer
        // division, which cuts towards zero, would give 0.
        QCOMPARE(parseIsoDateTime(u"1969-12-31T23:59:59.9995Z")->toMSecsSinceEpoch(), qint64(-1));
    }

    // Written local texts read back as the same microsecond, also in the hour a clock is
    // set back (which a text without its offset could not tell apart).
    void writtenLocalTextReadsBackExactly_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("micros");
        // 250 microseconds need their leading zeros in the text: written as .25 they would read
        // back as 250000.
        QTest::newRow("utc") << QByteArray("UTC") << utcMicros(2026, 3, 5, 14, 7, 9, 250);
        QTest::newRow("rome summer") << QByteArray("Europe/Rome") << utcMicros(2026, 7, 1, 0, 0, 0, 999999);
        // Rome leaves summer time at 01:00 UTC that day, so 00:30 UTC and 01:30 UTC both show
        // 02:30 on the clock, first at +02:00 and then at +01:00.
        QTest::newRow("rome set back, first 02:30") << QByteArray("Europe/Rome") << utcMicros(2026, 10, 25, 0, 30);
        QTest::newRow("rome set back, second 02:30") << QByteArray("Europe/Rome") << utcMicros(2026, 10, 25, 1, 30);
        QTest::newRow("new york, before 1970")
            << QByteArray("America/New_York") << utcMicros(1969, 12, 31, 23, 59, 59, 1);
    }

    void writtenLocalTextReadsBackExactly()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, micros);
        const QByteArray previous = qgetenv("TZ");
        qputenv("TZ", zone);
        const QString text = formatLocalIsoInstant(micros);
        const std::optional<qint64> read = parseIsoInstant(text);
        // The zone is put back before the comparison, because a failing QCOMPARE leaves the slot
        // at once and later tests would run in the wrong zone.
        qputenv("TZ", previous);
        QCOMPARE(read, std::optional<qint64>(micros));
    }
};

QTEST_GUILESS_MAIN(TestIsoInstant)
#include "tst_iso_instant.moc"
