/*
 * Writes backups in memory and reads them back, then damages them in many ways to see that reading
 * refuses them. backup_file::write turns entries and a password into bytes, readHeader looks at
 * the plain header without a password, and read returns the entries or throws an ImportError. The
 * refusal tests go through errorOf, which turns that exception into its message. One test reads a
 * stored file of the first version to show that the older format is still accepted.
 */
#include "core/io/backup_file.h"
#include "core/io/import_error.h"

#include <QFile>
#include <QTest>

namespace {

// Few iterations keep the byte-by-byte cases quick; the format is the same.
constexpr int testIterations = 1000;
const QString password = QStringLiteral("una frase di backup");

// The first entry holds a non-ASCII letter, a colon, a tab, a line break, a comma and quotes,
// characters that a line-based text format could trip over. The second leaves three fields empty,
// which must come back empty and not shift the others.
QList<Passwords> sampleEntries()
{
    Passwords mail;
    mail.provider = QStringLiteral("Posta");
    mail.username = QStringLiteral("anna@example.com");
    mail.password = QStringLiteral("p\u00e0ss:\tword");
    mail.notes = QStringLiteral("riga uno\nriga due, \"citata\"");
    mail.category = QStringLiteral("Email");
    Passwords wifi;
    wifi.provider = QStringLiteral("Casa");
    wifi.category = QStringLiteral("Wifi"); // empty username, password and notes
    return {mail, wifi};
}

// An empty result means the file was read without complaint, so the damage tests treat it as a
// failure. Only ImportError is caught; another exception type would escape and fail the test.
QString errorOf(const QByteArray &bytes, const QString &with = password)
{
    try {
        backup_file::read(bytes, with);
    } catch (const ImportError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

class TestBackupFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsUnderTheVaultsIterations()
    {
        // No iteration count is given here, unlike in the other tests, so this is the one that
        // checks the default of 600000 expected below.
        const QByteArray file = backup_file::write(sampleEntries(), password);
        QVERIFY(backup_file::looksLikeBackup(file));
        const backup_file::Header header = backup_file::readHeader(file);
        QCOMPARE(header.version, 2);
        QCOMPARE(header.iterations, 600000);
        QCOMPARE(header.salt.size(), 16);
        QCOMPARE(header.entries, 2);
        QCOMPARE(backup_file::read(file, password), sampleEntries());
        // No plain text of any field is in the file.
        for (const Passwords &entry : sampleEntries())
            for (const QString &field : {entry.provider, entry.username, entry.password, entry.notes})
                if (!field.isEmpty())
                    QVERIFY(!file.contains(field.toUtf8()));
    }

    void roundTripsAnEmptyVault()
    {
        QCOMPARE(backup_file::read(backup_file::write({}, password, testIterations), password), QList<Passwords>());
    }

    // Everything beyond the five fields travels; the id does not, and the times the entry
    // had become its original ones (unless it already came with some).
    void extraDataAndOriginalTimesTravel()
    {
        QList<Passwords> entries = sampleEntries();
        // The id is set only to show that it is dropped: back[0].id is expected to be empty.
        entries[0].id = 7;
        entries[0].creato = QStringLiteral("2024-01-01T00:00:00Z");
        entries[0].modificato = QStringLiteral("2024-06-01T00:00:00Z");
        entries[0].extras.urls = {QStringLiteral("https://posta.example.org")};
        entries[0].extras.totp = QStringLiteral("otpauth://totp/Posta:anna?secret=JBFHX9CSUMMI2IFV");
        entries[0].extras.fields = {{QStringLiteral("PIN"), QStringLiteral("1234"), true}};
        entries[0].extras.favorite = true;
        entries[0].extras.history = {{QStringLiteral("vecchia"), QStringLiteral("2024-05-01T00:00:00.000Z")}};
        entries[1].creato = QStringLiteral("2024-02-01T00:00:00Z");
        entries[1].extras.created = QStringLiteral("2019-01-01T00:00:00Z"); // from an earlier import

        const QList<Passwords> back
            = backup_file::read(backup_file::write(entries, password, testIterations), password);
        QCOMPARE(back.size(), 2);
        // Starts from the extras as written, so links, code, fields, favourite mark and history
        // must all return unchanged. Only the two original times are added, taken from creato and
        // modificato.
        EntryExtras expected = entries[0].extras;
        expected.created = QStringLiteral("2024-01-01T00:00:00Z");
        expected.modified = QStringLiteral("2024-06-01T00:00:00Z");
        QCOMPARE(back[0].extras, expected);
        QCOMPARE(back[0].id, std::nullopt);
        // The old time now lives in extras alone; creato stays unset on what was read.
        QCOMPARE(back[0].creato, std::nullopt);
        // This entry already had an original time, so its creato of 2024 must not replace 2019.
        // Otherwise each export and import would make an entry look younger.
        QCOMPARE(back[1].extras.created, QStringLiteral("2019-01-01T00:00:00Z"));
    }

    // A file of the first version (five fields a line) still reads.
    void readsTheFirstVersion()
    {
        // The macro has to be a string literal supplied by the build, since it is joined with the
        // file name at compile time.
        QFile file(QStringLiteral(VELANDRA_IMPORT_FIXTURES "/backup_v1.vbackup"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(backup_file::readHeader(bytes).version, 1);
        // The literal word is this file's password, not the constant of the same name declared
        // above.
        const QList<Passwords> entries = backup_file::read(bytes, QStringLiteral("password"));
        QCOMPARE(entries.size(), 2);
        for (const Passwords &entry : entries) {
            QVERIFY(!entry.provider.isEmpty());
            // The first version stores no extras, so they must equal the defaults, original times
            // included.
            QCOMPARE(entry.extras, EntryExtras {});
        }
    }

    void refusesAWrongPassword()
    {
        const QByteArray file = backup_file::write(sampleEntries(), password, testIterations);
        // The only difference is a space at the end, so the password must be used exactly as
        // typed, without trimming.
        QCOMPARE(errorOf(file, QStringLiteral("una frase di backup ")), QStringLiteral("Password del backup errata."));
    }

    // Each position needs a complete read with its key derivation, which is why the file is
    // written with few iterations. Header bytes are included, so a change there has to be refused
    // too.
    void refusesEveryChangedByte()
    {
        const QByteArray file = backup_file::write(sampleEntries(), password, testIterations);
        for (qsizetype i = 0; i < file.size(); ++i) {
            QByteArray changed = file;
            // XOR with 1 flips the lowest bit, so the byte is certain to differ from the original.
            changed[i] = char(changed[i] ^ 0x01);
            if (errorOf(changed).isEmpty())
                QFAIL(qPrintable(QStringLiteral("byte %1 changed and still read").arg(i)));
        }
    }

    void refusesAnEntryChangedOutsideItsField()
    {
        // Swapping two whole entry lines keeps every field's own MAC valid: only the
        // file's MAC sees it.
        QList<Passwords> entries = sampleEntries();
        const QByteArray file = backup_file::write(entries, password, testIterations);
        QList<QByteArray> lines = file.split('\n');
        std::swap(lines[4], lines[5]);
        QCOMPARE(errorOf(lines.join('\n')),
            QStringLiteral("Il file di backup è stato modificato: non viene importato nulla."));
    }

    void refusesEveryTruncation()
    {
        const QByteArray file = backup_file::write(sampleEntries(), password, testIterations);
        // Starts with the empty file and ends one byte short of the whole, so even the loss of the
        // last byte must be noticed.
        for (qsizetype size = 0; size < file.size(); ++size)
            if (errorOf(file.first(size)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("cut to %1 bytes and still read").arg(size)));
    }

    // The three rows stop at different points: an unknown first line, a version above the
    // supported one, and a known version with nothing after it.
    void refusesWhatIsNotABackup_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a CSV") << QByteArray("name,url\n") << "Il file non è un backup di Velandra.";
        // The key derivation named here is unknown as well, but the message must be about the
        // version. That requires the version to be judged before the lines that follow it.
        QTest::newRow("a newer version")
            << QByteArray("VELANDRA BACKUP 3\nkdf something-else\n")
            << "Questo backup è di una versione più recente di Velandra (formato 3): aggiorna l'app per leggerlo.";
        QTest::newRow("a header alone") << QByteArray("VELANDRA BACKUP 1\n")
                                        << "Il file di backup è incompleto o danneggiato.";
    }

    void refusesWhatIsNotABackup()
    {
        QFETCH(QByteArray, bytes);
        QTEST(errorOf(bytes), "message");
    }
};

QTEST_GUILESS_MAIN(TestBackupFile)
#include "tst_backup_file.moc"
