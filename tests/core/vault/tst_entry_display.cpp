/*
 * Checks the texts shown for a vault entry: the Italian label of its creation date, its notes with
 * one-time-code secrets left out, and the mask that replaces a password. The first two run from
 * tables, so Qt Test calls the slot once for each row of its _data slot and QFETCH reads that
 * row's columns by name. The process zone is set before the first row, which keeps the expected
 * dates the same on every machine.
 */
#include "core/vault/entry_display.h"
#include "core/vault/notes_glance.h"

#include <QTest>

class TestEntryDisplay : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots, so the zone holds for every date below. At UTC+14,
    // 23:30 UTC on 7 March is already 13:30 on 8 March, and a label built from local time would
    // show the wrong day.
    void initTestCase()
    {
        // A zone far from UTC: a date taken from the device's zone would show here.
        qputenv("TZ", "Pacific/Kiritimati");
    }

    void createdLabel_data()
    {
        QTest::addColumn<QString>("creato");
        QTest::addColumn<QString>("label");
        QTest::newRow("UTC offset") << QStringLiteral("2025-03-07T23:30:00+00:00")
                                    << QStringLiteral("Aggiunta il 7 mar 2025");
        // 23:30 at two hours west of UTC is 01:30 UTC on the next day: the label shows the UTC
        // day, not the one written.
        QTest::newRow("west of UTC") << QStringLiteral("2025-03-07T23:30:00-02:00")
                                     << QStringLiteral("Aggiunta il 8 mar 2025");
        QTest::newRow("Z with fraction") << QStringLiteral("2024-12-31T23:59:59.123456Z")
                                         << QStringLiteral("Aggiunta il 31 dic 2024");
        QTest::newRow("date only") << QStringLiteral("2025-03-07") << QStringLiteral("Aggiunta il 7 mar 2025");
        // Without a zone the written day stands. Read as local time and converted to UTC, it would
        // become 31 December 2024.
        QTest::newRow("no zone, as written")
            << QStringLiteral("2025-01-01 00:30:00") << QStringLiteral("Aggiunta il 1 gen 2025");
        QTest::newRow("unreadable") << QStringLiteral("ieri") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void createdLabel()
    {
        QFETCH(QString, creato);
        QFETCH(QString, label);
        // An empty label in the table means that no label is expected at all, not an empty one.
        const auto expected = label.isEmpty() ? std::nullopt : std::optional(label);
        // The "empty" row holds a null QString and is passed as an absent creato, while "ieri" is
        // passed as a text that cannot be read.
        QCOMPARE(entry_display::createdLabel(creato.isNull() ? std::nullopt : std::optional(creato)), expected);
    }

    // What a list row or the import preview shows of the notes: never a one-time-code secret.
    void notesAtAGlanceHoldNoSecret_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain notes") << "Codice cliente: 99\nFiliale 12"
                                     << "Codice cliente: 99\nFiliale 12";
        QTest::newRow("imported TOTP line first") << "TOTP: otpauth://totp/x?secret=ABC\nCodice cliente: 99"
                                                  << "Codice cliente: 99";
        QTest::newRow("imported TOTP line last, bare secret")
            << "ordini annuali\n\nURL: https://shop.example.com\nTOTP: JBSWY3DPEHPK3PXP"
            << "ordini annuali\n\nURL: https://shop.example.com";
        // The whole line goes, including the harmless word before the address, and the address is
        // matched in any case.
        QTest::newRow("an address typed into the notes") << "chiave: OTPAUTH://TOTP/Banca?Secret=JBSW" << QString();
        QTest::newRow("2FA label, any case") << "2fa : JBSWY3DP\nnota"
                                             << "nota";
        QTest::newRow("the word alone is kept") << "attivare il TOTP in banca"
                                                << "attivare il TOTP in banca";
    }
    void notesAtAGlanceHoldNoSecret()
    {
        QFETCH(QString, notes);
        QTEST(notesWithoutSecrets(notes), "shown");
    }

    void maskCountsCodeUnits()
    {
        QCOMPARE(entry_display::notVisiblePassword(QStringLiteral("abcdefghijkl")), QStringLiteral("************"));
        // The emoji is one character but a surrogate pair in UTF-16, so it gives two asterisks.
        QCOMPARE(entry_display::notVisiblePassword(QStringLiteral("😀")), QStringLiteral("**"));
        QCOMPARE(entry_display::notVisiblePassword(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestEntryDisplay)
#include "tst_entry_display.moc"
