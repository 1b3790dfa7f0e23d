/*
 * Writes small ZIP archives into a temporary folder, extracts them and checks either the resulting
 * tree or the refusal message. The archives cover a normal release, entries that would leave the
 * destination, special files, excess size or entry count, and a file that is no ZIP at all.
 * extractionFailure turns the outcome into text, and filesUnder turns the extracted tree into a
 * sorted list that can be compared at once.
 */
#include "backend/update/release_archive.h"
#include "core/update/update_failure.h"
#include "zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty string when extraction succeeds and the failure's message otherwise. Only
// UpdateFailure is caught, so another exception type would escape to the test.
QString extractionFailure(const QString &archive, const QString &destination, const ExtractionLimits &limits = {})
{
    try {
        extractReleaseArchive(archive, destination, limits);
        return QString();
    } catch (const UpdateFailure &failure) {
        return failure.message();
    }
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden and System are included so that dot files and special files also appear in the list;
    // without them an unexpected entry could go unnoticed. Subdirectories makes the walk
    // recursive.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting is what makes an exact list comparison possible.
    files.sort();
    return files;
}

} // namespace

class TestReleaseArchive : public QObject
{
    Q_OBJECT

private slots:
    void unpacksTheRelease()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("update.zip");
        writeZip(archive,
            {
                {"velandra", "#!/bin/sh\necho 2.0.0\n", S_IFREG | 0755},
                {"lib/", {}, S_IFDIR | 0755},
                {"lib/qml/Velandra/qmldir", "module Velandra\n", S_IFREG | 0644},
                {"README.txt", "made on Windows", std::nullopt},
                {"empty/", {}, std::nullopt},
            });
        const QString out = dir.filePath("extracted");
        QCOMPARE(extractionFailure(archive, out), QString());
        // lib/qml and lib/qml/Velandra have no entry of their own in the archive, so this also
        // checks that missing parent folders are created. The entry named empty/ must yield a
        // folder although nothing is inside it.
        QCOMPARE(filesUnder(out),
            QStringList(
                {"README.txt", "empty", "lib", "lib/qml", "lib/qml/Velandra", "lib/qml/Velandra/qmldir", "velandra"}));
        QCOMPARE(readWhole(out + "/lib/qml/Velandra/qmldir"), QByteArray("module Velandra\n"));
        QVERIFY(QFileInfo(out + "/velandra").isExecutable());
        QVERIFY(!QFileInfo(out + "/lib/qml/Velandra/qmldir").isExecutable());
    }

    // Each archive is refused whole: not one file of it reaches the disk, not even the
    // harmless entry written before the bad one.
    void refusesHostileArchives_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QString>("reason");

        const ZipEntry harmless {"velandra", "#!/bin/sh\n", S_IFREG | 0755};
        // The harmless entry goes first, so an extractor that checked entries only as it wrote
        // them would already have left a file behind.
        const auto with = [&](ZipEntry bad) { return QList<ZipEntry> {harmless, bad}; };
        QTest::newRow("parent folder") << with({"../evil", "x", std::nullopt}) << "uscirebbe";
        // The path enters lib, climbs back to the destination and then climbs once more, so it
        // ends outside although it does not begin with two dots.
        QTest::newRow("parent inside") << with({"lib/../../evil", "x", std::nullopt}) << "uscirebbe";
        QTest::newRow("absolute") << with({"/tmp/evil", "x", std::nullopt}) << "uscirebbe";
        QTest::newRow("drive letter") << with({"C:/evil.dll", "x", std::nullopt}) << "uscirebbe";
        QTest::newRow("backslashes") << with({"..\\evil", "x", std::nullopt}) << "uscirebbe";
        QTest::newRow("symbolic link") << with({"lib", "/etc", S_IFLNK | 0777}) << "collegamento";
        QTest::newRow("device") << with({"tty", "", S_IFCHR | 0644}) << "collegamento";
        // The harmless entry already makes velandra a file, so the folder needed for velandra/x
        // cannot be created.
        QTest::newRow("file then folder of that name")
            << with({"velandra/x", "x", std::nullopt}) << "impossibile creare";
        // Three MiB of zeros compress to a few KiB; the bound below is two.
        QTest::newRow("zip bomb") << with({"zeros", QByteArray(3 << 20, '\0'), std::nullopt}) << "supererebbe 2 MiB";
    }

    void refusesHostileArchives()
    {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString archive = dir.filePath("update.zip");
        writeZip(archive, entries);
        // The destination lies two levels down, so a path that climbs one level would land in
        // work/evil and one that climbs two would land in evil. Both places are checked below,
        // inside the temporary folder.
        const QString out = dir.filePath("work/extracted");
        const QString failure = extractionFailure(archive, out, ExtractionLimits {2 << 20, 100});
        QVERIFY2(failure.startsWith("Archivio dell'aggiornamento non valido: ") && failure.contains(reason),
            qPrintable(failure));
        // The name clash shows only while files are being created, so the destination may exist by
        // then. The other reasons must be found before anything is written.
        if (!reason.startsWith("impossibile"))
            QVERIFY(!QFileInfo::exists(out));
        QVERIFY(!QFileInfo::exists(dir.filePath("evil")));
        QVERIFY(!QFileInfo::exists(dir.filePath("work/evil")));
    }

    // Declared sizes are what the bound checks; an entry that unpacks to more is caught
    // while it is written.
    void anEntryLargerThanDeclaredFails()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("update.zip");
        writeZip(archive, {{"zeros", QByteArray(1 << 20, '\0'), std::nullopt}});
        // The entry holds 1,048,576 bytes but now declares 16, so the declared size passes the
        // limits and the mismatch can only come out during unpacking.
        patchFirstDeclaredSize(archive, 16);
        const QString failure = extractionFailure(archive, dir.filePath("extracted"));
        QVERIFY2(failure.startsWith("Archivio dell'aggiornamento non valido: "), qPrintable(failure));
        // QFileInfo reports size 0 for a file that does not exist, so this holds whether the
        // partial file was removed or kept at no more than 16 bytes.
        QVERIFY(QFileInfo(dir.filePath("extracted/zeros")).size() <= 16);
    }

    void tooManyEntries()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("update.zip");
        QList<ZipEntry> entries;
        // Five entries of one byte stay far below the 1 MiB bound, so only the limit of four
        // entries can cause the refusal.
        for (int i = 0; i < 5; ++i)
            entries.append({QString::number(i), "x", std::nullopt});
        writeZip(archive, entries);
        QVERIFY(extractionFailure(archive, dir.filePath("extracted"), ExtractionLimits {1 << 20, 4})
                    .contains("troppe voci"));
    }

    void notAnArchive()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("update.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html>503 Service Unavailable</html>");
        file.close();
        QVERIFY(extractionFailure(file.fileName(), dir.filePath("extracted")).contains("non è un archivio ZIP"));
    }
};

QTEST_GUILESS_MAIN(TestReleaseArchive)
#include "tst_release_archive.moc"
