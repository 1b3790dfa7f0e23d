/*
 * Checks archiveEntryPath, which turns the name of an archive entry into a relative path and a
 * folder flag, or gives nothing when it refuses the name. An empty expected path in the table
 * stands for a refusal. The refused names include ones that climb out of the target folder, start
 * from a root or drive, or contain characters that some platforms treat specially.
 */
#include "core/update/archive_entry_path.h"

#include <QTest>

class TestArchiveEntryPath : public QObject
{
    Q_OBJECT

private slots:
    void entryPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // empty: refused
        QTest::addColumn<bool>("isDirectory");

        QTest::newRow("file at the root") << "velandra"
                                          << "velandra" << false;
        QTest::newRow("nested file") << "lib/qml/Velandra/qmldir"
                                     << "lib/qml/Velandra/qmldir" << false;
        // The trailing slash marks a folder and is not part of the resulting path.
        QTest::newRow("folder") << "lib/"
                                << "lib" << true;
        // Only a piece that is exactly ".." means the parent, so a plain search for two dots would
        // wrongly refuse this name.
        QTest::newRow("dots inside a name") << "a..b/..c"
                                            << "a..b/..c" << false;
        QTest::newRow("apostrophe and blank") << "l'app/a b.txt"
                                              << "l'app/a b.txt" << false;

        QTest::newRow("parent at the start") << "../evil"
                                             << "" << false;
        // Going down one folder and up two ends above the root, so looking only at the start of
        // the name is not enough.
        QTest::newRow("parent inside") << "lib/../../evil"
                                       << "" << false;
        QTest::newRow("parent alone") << ".."
                                      << "" << false;
        QTest::newRow("parent folder") << "../"
                                       << "" << false;
        // Refused rather than tidied to "velandra": names are not normalised.
        QTest::newRow("current folder") << "./velandra"
                                        << "" << false;
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "" << false;
        QTest::newRow("drive letter") << "C:/Windows/evil.dll"
                                      << "" << false;
        // On Windows a colon can introduce a drive or an alternate stream, so it is refused
        // without a slash after it too.
        QTest::newRow("drive-relative") << "C:evil"
                                        << "" << false;
        QTest::newRow("alternate stream") << "velandra.exe:payload"
                                          << "" << false;
        // A backslash separates folders on Windows, so splitting at "/" alone would take this for
        // one ordinary name.
        QTest::newRow("backslash parent") << "..\\evil"
                                          << "" << false;
        QTest::newRow("backslash inside") << "lib\\..\\..\\evil"
                                          << "" << false;
        QTest::newRow("UNC") << "\\\\host\\share\\evil"
                             << "" << false;
        QTest::newRow("empty piece") << "lib//evil"
                                     << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("root folder") << "/"
                                     << "" << false;
        QTest::newRow("control character") << QString("a\nb") << "" << false;
        // Built from parts because converting a C string would stop at the NUL.
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "" << false;
        // With the next row this fixes the limit for one piece: 255 characters pass, 256 do not.
        QTest::newRow("piece of 256") << QString(256, u'a') << "" << false;
        QTest::newRow("piece of 255") << QString(255, u'a') << QString(255, u'a') << false;
    }

    void entryPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, isDirectory);
        const std::optional<ArchiveEntryPath> result = archiveEntryPath(name);
        // For a refused name the check ends here, so the folder flag in those rows is never read.
        QCOMPARE(result.has_value(), !path.isEmpty());
        if (result)
            QCOMPARE(*result, (ArchiveEntryPath {path, isDirectory}));
    }
};

QTEST_GUILESS_MAIN(TestArchiveEntryPath)
#include "tst_archive_entry_path.moc"
