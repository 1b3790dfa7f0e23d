/*
 * Feeds byte strings to csv::read and compares what comes back, either the fields of each record
 * or the Italian text of the ImportError it throws. A table-driven slot gets its data from the
 * function of the same name ending in _data, which Qt Test runs first. Inputs that cross a limit
 * are built from the csv constants while the messages spell the numbers out, so changing a limit
 * means changing its text here too.
 */
#include "core/io/csv_reader.h"
#include "core/io/import_error.h"

#include <QTest>

using Rows = QList<QStringList>;

namespace {

Rows fieldsOf(const QList<csv::Record> &records)
{
    Rows rows;
    for (const csv::Record &record : records)
        rows.append(record.fields);
    return rows;
}

// An empty result means the bytes were accepted. An exception of another type passes through and
// is not mistaken for a refusal.
QString errorOf(const QByteArray &bytes)
{
    try {
        csv::read(bytes);
    } catch (const ImportError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("plain LF") << QByteArray("a,b\nc,d\n") << Rows {{"a", "b"}, {"c", "d"}};
        QTest::newRow("CRLF, no final break") << QByteArray("a,b\r\nc,d") << Rows {{"a", "b"}, {"c", "d"}};
        // The literal is split after the mark because a hex escape takes in each hex digit that
        // follows, so the a would become part of \xBF.
        QTest::newRow("BOM dropped") << QByteArray("\xEF\xBB\xBF"
                                                   "a,b\n")
                                     << Rows {{"a", "b"}};
        QTest::newRow("quoted comma") << QByteArray("\"a,b\",c\n") << Rows {{"a,b", "c"}};
        QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\n") << Rows {{"say \"hi\"", "\""}};
        QTest::newRow("line breaks inside quotes kept as written")
            << QByteArray("\"one\r\ntwo\nthree\",x\r\ny,z\r\n") << Rows {{"one\r\ntwo\nthree", "x"}, {"y", "z"}};
        // A trailing comma opens one more field: two commas give three fields, and the second line
        // also ends in an empty one.
        QTest::newRow("empty fields") << QByteArray(",,\n\"\",x,\n") << Rows {{"", "", ""}, {"", "x", ""}};
        QTest::newRow("blank lines skipped") << QByteArray("a\n\n\r\nb\n\n") << Rows {{"a"}, {"b"}};
        QTest::newRow("UTF-8 text") << QByteArray("caff\xC3\xA8,\xE2\x82\xAC\n") << Rows {{"caffè", "€"}};
        QTest::newRow("spaces kept") << QByteArray(" a , b \n") << Rows {{" a ", " b "}};
        // Only the file's first three bytes can be its byte order mark.
        QTest::newRow("U+FEFF starting a field kept") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                    "a,\"\xEF\xBB\xBF\"\n")
                                                      << Rows {{QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFF")}};
    }

    void reads()
    {
        QFETCH(QByteArray, bytes);
        QTEST(fieldsOf(csv::read(bytes)), "rows");
    }

    void recordsKnowTheirFirstLine()
    {
        const QList<csv::Record> records = csv::read("h1,h2\n\"multi\nline\",x\n\nlast,y\n");
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0).line, 1);
        QCOMPARE(records.at(1).line, 2);
        QCOMPARE(records.at(2).line, 5);
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("quote inside an unquoted field")
            << QByteArray("a,b\nc,d\"e\n") << "Riga 2: virgolette dentro un campo senza virgolette.";
        QTest::newRow("unclosed quote names the line it opened on")
            << QByteArray("a,b\nc,\"open\nmore\nstill\n") << "Riga 2: virgolette aperte e mai chiuse.";
        QTest::newRow("text after the closing quote")
            << QByteArray("a\n\"x\ny\"z,1\n") << "Riga 3: testo dopo le virgolette di chiusura di un campo.";
        QTest::newRow("not UTF-8") << QByteArray("a\nb\n\xFF\xFE,c\n") << "Riga 3: il testo non è UTF-8 valido.";
        QTest::newRow("too many columns")
            << QByteArray("a\n" + QByteArray(csv::maxFieldsPerRecord, ',') + "\n") << "Riga 2: più di 256 colonne.";
        QTest::newRow("quoted field too long")
            << ("x\n\"" + QByteArray(csv::maxFieldBytes + 1, 'a') + "\"\n") << "Riga 2: un campo supera 64 KB.";
        QTest::newRow("unquoted field too long")
            << ("x\n" + QByteArray(csv::maxFieldBytes + 1, 'a') + "\n") << "Riga 2: un campo supera 64 KB.";
        QTest::newRow("too many records") << QByteArray("a\n").repeated(
            csv::maxRecords + 1) << QStringLiteral("Riga %1: il file ha più di 100000 righe.").arg(csv::maxRecords + 1);
    }

    void refuses()
    {
        QFETCH(QByteArray, bytes);
        QTEST(errorOf(bytes), "message");
    }

    void refusesAFileOverTheSizeLimit()
    {
        // These bytes are also one field far past maxFieldBytes, so getting this message shows
        // that the size of the file is checked first.
        const QByteArray bytes(csv::maxFileBytes + 1, 'a');
        QCOMPARE(errorOf(bytes), QStringLiteral("Il file è troppo grande (oltre 32 MB)."));
    }

    void refusesMoreFieldsThanTheLimitInAll()
    {
        const QByteArray row = QByteArray(199, ',') + '\n'; // 200 empty fields
        // With the limit at 2000000 this makes 10001 rows and 2000200 fields, while the columns
        // per row and the number of rows stay under their own limits.
        const QByteArray bytes = row.repeated(csv::maxFields / 200 + 1);
        QVERIFY(errorOf(bytes).endsWith(QStringLiteral("il file ha più di 2000000 campi.")));
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csv_reader.moc"
