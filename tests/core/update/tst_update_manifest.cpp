/*
 * Checks how an update manifest, a JSON text with one object per platform, is read, and when the
 * version it offers counts as newer than the running one. The version table sends each pair to
 * isNewerVersion and, wrapped in a small manifest, to evaluateManifest, so the bare comparison and
 * the whole decision must give the same answer. The other tables hand raw texts to
 * PlatformUpdateInfo::fromManifestJson and check the entry that comes back, or that none does.
 * Each slot ending in _data fills rows, and Qt Test calls the slot of the same name once per row.
 */
#include "core/update/platform_update_info.h"
#include "core/update/version_compare.h"

#include <QTest>

namespace {
// Pastes the version into the JSON unescaped, so a row must not hold a quote or a backslash. The
// url stays the same, which leaves the version alone to decide the outcome.
QString manifestOffering(const QString &version)
{
    return QStringLiteral("{\"windows\": {\"version\": \"%1\", \"url\": \"https://u.example/v.zip\"}}").arg(version);
}
} // namespace

class TestUpdateManifest : public QObject
{
    Q_OBJECT

private slots:
    // A version that cannot be read, on either side, counts as not newer. That is why several rows
    // offer a plainly higher number and still expect false.
    void newer_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch up") << "1.4.3"
                                  << "1.4.2" << true;
        QTest::newRow("same") << "1.4.2"
                              << "1.4.2" << false;
        QTest::newRow("older") << "1.3.9"
                               << "1.4.2" << false;
        QTest::newRow("major up") << "2.0.0"
                                  << "1.4.2" << true;
        // As text "1.10.0" sorts before "1.9.12", because '1' is below '9'; as numbers 10 is above
        // 9.
        QTest::newRow("numbers, not text") << "1.10.0"
                                           << "1.9.12" << true;
        // The second parts, 9 against 10, settle it before the patch numbers 99 and 0 are looked
        // at.
        QTest::newRow("minor decides before patch") << "1.9.99"
                                                    << "1.10.0" << false;
        // 01 reads as 1, so both sides are equal and nothing is newer.
        QTest::newRow("leading zeros") << "01.2.3"
                                       << "1.2.3" << false;
        QTest::newRow("leading zeros, newer") << "01.2.4"
                                              << "1.2.3" << true;
        // If a missing third part were taken as zero, 1.5.0 would beat 1.4.2; false shows that
        // exactly three parts are required.
        QTest::newRow("two parts offered") << "1.5"
                                           << "1.4.2" << false;
        QTest::newRow("four parts offered") << "9.9.9.9"
                                            << "1.4.2" << false;
        QTest::newRow("letter first") << "v2.0.0"
                                      << "1.4.2" << false;
        QTest::newRow("suffix offered") << "2.0.0-beta"
                                        << "1.4.2" << false;
        QTest::newRow("running with a fourth part") << "9.9.9"
                                                    << "1.4.2.1" << false;
        // The comparison does not strip the build suffix itself. The running version has to go
        // through runningVersionFrom first, or no offer ever counts as newer.
        QTest::newRow("running with a build suffix") << "9.9.9"
                                                     << "1.4.2+7" << false;
        // Guards against a number conversion that skips blanks and would read " 0" as 0.
        QTest::newRow("blank inside") << "2. 0.0"
                                      << "1.4.2" << false;
        QTest::newRow("empty piece") << "2..0"
                                     << "1.4.2" << false;
        // With automatic base detection 0x10 would become 16 and win over 1.
        QTest::newRow("hex is no number") << "0x10.0.0"
                                          << "1.4.2" << false;
        // U+0662 is the Arabic-Indic digit two. Only ASCII digits count, otherwise this would read
        // as 2.0.0 and be newer.
        QTest::newRow("non-ASCII digits") << QString::fromUtf16(u"\u0662.0.0") << "1.4.2" << false;
        // Twenty digits exceed even an unsigned 64-bit number; the version is refused, not wrapped
        // or clamped.
        QTest::newRow("beyond 64 bits") << "99999999999999999999.0.0"
                                        << "1.4.2" << false;
        // 9223372036854775807 is 2^63 - 1, the largest signed 64-bit value, and must still be
        // read.
        QTest::newRow("large but readable") << "9223372036854775807.0.0"
                                            << "1.4.2" << true;
        QTest::newRow("empty") << ""
                               << "1.4.2" << false;
    }

    void newer()
    {
        QFETCH(QString, offered);
        QFETCH(QString, running);
        // QTEST fetches the expected value from the "newer" column itself; the fetch below serves
        // the second check.
        QTEST(isNewerVersion(offered, running), "newer");
        QFETCH(bool, newer);
        QCOMPARE(evaluateManifest(manifestOffering(offered), running).has_value(), newer);
    }

    void versionPartsAreNumbers()
    {
        QCOMPARE(versionParts("1.10.0"), (VersionParts {1, 10, 0}));
        // A build suffix makes the whole text unreadable; the 1.2.3 in front of it is not
        // returned.
        QCOMPARE(versionParts("1.2.3+4"), std::nullopt);
        QCOMPARE(runningVersionFrom("2.0.3+17"), QStringLiteral("2.0.3"));
        QCOMPARE(runningVersionFrom("2.0.3"), QStringLiteral("2.0.3"));
    }

    void manifest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("notes");
        QTest::newRow("no notes") << "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"https://u.example/a.zip\"}}" << true
                                  << "";
        QTest::newRow("notes and other platforms") << "{\"linux\":{},\"windows\":{\"version\":\"9.9.9\",\"url\":"
                                                      "\"https://u.example/a.zip\",\"notes\":\"Novit\u00e0\"}}"
                                                   << true << QString::fromUtf16(u"Novit\u00e0");
        // Notes are optional, so a wrong type is treated like missing notes and does not cost the
        // entry.
        QTest::newRow("notes of another type")
            << "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"https://u.example/a.zip\",\"notes\":[1]}}" << true << "";
        // One U+FEFF at the front is skipped before the JSON is read.
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF))
                + "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"https://u.example/a.zip\"}}"
                                         << true << "";
        // Only one mark is taken off; the second stays in the text and makes it invalid JSON.
        QTest::newRow("two byte-order marks")
            << QString(2, QChar(0xFEFF)) + "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"https://u.example/a.zip\"}}"
            << false << "";
        // The version must be a JSON string; the number 999 is not converted.
        QTest::newRow("number version") << "{\"windows\":{\"version\":999,\"url\":\"https://u.example/a.zip\"}}"
                                        << false << "";
        QTest::newRow("null url") << "{\"windows\":{\"version\":\"9.9.9\",\"url\":null}}" << false << "";
        // Without a platform argument the windows entry is looked up, and another platform's entry
        // does not stand in for it.
        QTest::newRow("no windows") << "{\"linux\":{\"version\":\"9.9.9\",\"url\":\"https://u.example/a.zip\"}}"
                                    << false << "";
        QTest::newRow("windows not an object") << "{\"windows\":\"9.9.9\"}" << false << "";
        QTest::newRow("top level array") << "[{\"windows\":{}}]" << false << "";
        QTest::newRow("not JSON") << "<html>503</html>" << false << "";
        QTest::newRow("truncated") << "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"https://u" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }

    // Rows that parse must all carry version 9.9.9 and the same url, since those two are compared
    // with fixed texts and only the notes vary.
    void manifest()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        const std::optional<PlatformUpdateInfo> entry = PlatformUpdateInfo::fromManifestJson(text);
        QCOMPARE(entry.has_value(), parses);
        if (entry) {
            QCOMPARE(entry->version, QStringLiteral("9.9.9"));
            QCOMPARE(entry->url, QStringLiteral("https://u.example/a.zip"));
            QTEST(entry->notes, "notes");
        }
    }

    // The signature fields are read when they are strings; an entry without them is still
    // an entry (announced, not installable).
    void signatureFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("signature");
        QTest::newRow("both")
            << "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"u\",\"sha256\":\"ab\",\"signature\":\"cd\"}}"
            << "windows"
            << "ab"
            << "cd";
        QTest::newRow("none") << "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"u\"}}"
                              << "windows"
                              << ""
                              << "";
        QTest::newRow("not strings")
            << "{\"windows\":{\"version\":\"9.9.9\",\"url\":\"u\",\"sha256\":1,\"signature\":[]}}"
            << "windows"
            << ""
            << "";
        // The windows entry holds 1.0.0, so picking the wrong platform would fail the check for
        // 9.9.9.
        QTest::newRow("the linux entry") << "{\"windows\":{\"version\":\"1.0.0\",\"url\":\"w\"},\"linux\":{\"version\":"
                                            "\"9.9.9\",\"url\":\"u\",\"sha256\":\"ab\",\"signature\":\"cd\"}}"
                                         << "linux"
                                         << "ab"
                                         << "cd";
    }

    void signatureFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, platform);
        QFETCH(QString, sha256);
        QFETCH(QString, signature);
        const std::optional<PlatformUpdateInfo> entry = PlatformUpdateInfo::fromManifestJson(text, platform);
        // QVERIFY leaves the slot on failure, so the entry is dereferenced below only when it
        // exists.
        QVERIFY(entry);
        QCOMPARE(entry->version, QStringLiteral("9.9.9"));
        QCOMPARE(entry->sha256, sha256);
        QCOMPARE(entry->signature, signature);
        // The expectation comes from sha256 alone, which works because each row fills both fields
        // or neither. A row with just one of them would need its own expected column.
        QCOMPARE(entry->carriesSignature(), !sha256.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpdateManifest)
#include "tst_update_manifest.moc"
