/*
 * Gives lastSyncLine() a sync time and a fixed present and compares the Italian sentence it
 * returns. Because the present is an argument, the results do not depend on the day of the run.
 * The wording follows the calendar day and not the hours that have passed.
 */
#include "backend/offline/offline_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The offline line names the copy's age the way a person would: today, yesterday, or the date.
class TestOfflineText : public QObject
{
    Q_OBJECT

private slots:
    void lastSyncLine_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("lastSync");
        QTest::addColumn<QString>("expected");
        const QDateTime now(QDate(2027, 1, 4), QTime(13, 50));
        QTest::newRow("today") << std::optional(now.addSecs(-25 * 60))
                               << u"Offline — ultima sincronizzazione oggi alle 13:25"_s;
        // Only 13 hours and 52 minutes lie between 23:58 and 13:50, but the date has changed, so
        // the line says ieri.
        QTest::newRow("just after midnight, yesterday's copy") << std::optional(
            QDateTime(QDate(2027, 1, 3), QTime(23, 58))) << u"Offline — ultima sincronizzazione ieri alle 23:58"_s;
        QTest::newRow("earlier") << std::optional(QDateTime(QDate(2026, 12, 24), QTime(9, 5)))
                                 << u"Offline — ultima sincronizzazione il 24 dicembre 2026 alle 09:05"_s;
        QTest::newRow("never received") << std::optional<QDateTime>()
                                        << u"Offline — ultima sincronizzazione sconosciuta"_s;
    }

    void lastSyncLine()
    {
        QFETCH(std::optional<QDateTime>, lastSync);
        QFETCH(QString, expected);
        // This has to be the same moment as `now` in the data function, since the expected texts
        // were worked out from it.
        QCOMPARE(offline_text::lastSyncLine(lastSync, QDateTime(QDate(2027, 1, 4), QTime(13, 50))), expected);
    }
};

QTEST_GUILESS_MAIN(TestOfflineText)
#include "tst_offline_text.moc"
