/*
 * Writes files with writeOwnerOnlyFile into temporary folders and checks their content, their
 * permission bits and the error text when the folder is missing.
 */
#include "platform/owner_only_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Keeps the permission, set-id and sticky bits and drops the file type. A file that cannot be
// examined gives 0, which fails a comparison with 0600.
mode_t modeOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOwnerOnlyFile : public QObject
{
    Q_OBJECT

private slots:
    void createsTheFileForTheOwnerAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        // A strict umask such as 077 would turn a plain 0666 creation into 0600 and hide a missing
        // mode.
        const mode_t before = ::umask(0); // even a permissive umask gives no one else access
        writeOwnerOnlyFile(path, "secret");
        ::umask(before);
        QCOMPARE(contentOf(path), QByteArray("secret"));
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void replacesAReadableFileInsteadOfWritingIntoIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Longer than the new text on purpose: writing "new" over it without truncating would
            // leave "new and longer content".
            old.write("old and longer content");
        }
        // Set explicitly, because the mode at creation depends on the umask.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        writeOwnerOnlyFile(path, "new");
        QCOMPARE(contentOf(path), QByteArray("new"));
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"export.csv"}); // no leftover
    }

    void aFolderThatIsNotThereFailsInItalian()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/export.csv"));
        try {
            writeOwnerOnlyFile(path, "x");
            QFAIL("wrote into a folder that does not exist");
        } catch (const std::runtime_error &error) {
            // Just the start is compared; the reason after the colon is left open.
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Impossibile scrivere export.csv: ")));
        }
    }
};

QTEST_GUILESS_MAIN(TestOwnerOnlyFile)
#include "tst_owner_only_file.moc"
