/*
 * Drives the chooser without its dialog: a test sets the folder, opens it for saving or reading,
 * types or picks a name, then looks at what answered, be it the chosen signal, the replace
 * question, the error text or the list. The tests share one temporary folder, filled once at the
 * start. Accepting hands over a path and creates no file; the listing test depends on that, since
 * it runs last and expects only the initial entries.
 */
#include "app/data/file_chooser_controller.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The chooser of the import and export dialogs over a real folder: what a typed name
// becomes, when a save asks before replacing, and what is refused with which words.
class TestFileChooser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void touch(const QString &name)
    {
        // Opening for writing creates the file with no content, which the size check in the
        // listing test relies on. A failed check here ends only touch, not its caller.
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Each entry has a role: old.vbackup raises the replace question, anna.csv is read and
        // saved over, notes.txt is of a kind never offered, and archivio is both a save target and
        // a row to enter.
        touch(QStringLiteral("old.vbackup"));
        touch(QStringLiteral("anna.csv"));
        touch(QStringLiteral("notes.txt"));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("archivio")));
    }

    // `chosen`: the file handed over (relative to the folder), empty when none is;
    // `question`/`error`: what the chooser says instead.
    void aTypedNameBecomesTheFile_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("error");
        QTest::newRow("new name gets the extension") << true << "b1-backup"
                                                     << "b1-backup.vbackup" << QString() << QString();
        QTest::newRow("new name with the extension") << true << "b1.vbackup"
                                                     << "b1.vbackup" << QString() << QString();
        // Only a name without an extension is completed, so this does not become
        // anna-export.csv.vbackup.
        QTest::newRow("another extension is kept") << true << "anna-export.csv"
                                                   << "anna-export.csv" << QString() << QString();
        QTest::newRow("into a subfolder") << true << "archivio/b2"
                                          << "archivio/b2.vbackup" << QString() << QString();
        // The check for an existing file uses the completed name: old alone does not exist,
        // old.vbackup does.
        QTest::newRow("existing file asks first")
            << true << "old" << QString() << "Il file old.vbackup esiste già. Sostituirlo?" << QString();
        QTest::newRow("no name") << true << "  " << QString() << QString() << "Scrivi il nome del file.";
        // %1 stands for the folder's full path, known only at run time and filled in where the
        // test compares the error.
        QTest::newRow("missing folder") << true << "manca/b3" << QString() << QString()
                                        << QStringLiteral("La cartella %1 non esiste.");
        QTest::newRow("read an existing file") << false << "anna.csv"
                                               << "anna.csv" << QString() << QString();
        // The offered kinds filter the list, not what may be typed.
        QTest::newRow("read a file the list leaves out") << false << "notes.txt"
                                                         << "notes.txt" << QString() << QString();
        QTest::newRow("read a missing file")
            << false << "manca.csv" << QString() << QString() << "Il file manca.csv non esiste.";
    }

    void aTypedNameBecomesTheFile()
    {
        QFETCH(bool, saving);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, question);
        QFETCH(QString, error);
        FileChooserController chooser;
        chooser.setFolder(m_dir.path());
        QSignalSpy handed(&chooser, &FileChooserController::chosen);
        if (saving)
            chooser.openToSave({QStringLiteral("vbackup")}, QStringLiteral("velandra-backup.vbackup"));
        else
            chooser.openToRead({QStringLiteral("csv")});
        QCOMPARE(chooser.fileName(), saving ? QStringLiteral("velandra-backup.vbackup") : QString());
        chooser.setFileName(typed);
        chooser.accept();
        QCOMPARE(chooser.replaceQuestion(), question);
        QCOMPARE(chooser.error(), error.contains(QStringLiteral("%1")) ? error.arg(m_dir.filePath("manca")) : error);
        // Without a hand-over the chooser stays open, so the user can answer the question or
        // correct the name; after one it closes.
        if (chosen.isEmpty()) {
            QCOMPARE(handed.size(), 0);
            QVERIFY(chooser.active());
        } else {
            QCOMPARE(handed.size(), 1);
            QCOMPARE(handed.constFirst().at(0).toUrl().toLocalFile(), m_dir.filePath(chosen));
            QVERIFY(!chooser.active());
        }
    }

    // Only the answer to the question replaces the file; typing another name drops it.
    void replacingWaitsForTheAnswer()
    {
        FileChooserController chooser;
        chooser.setFolder(m_dir.path());
        QSignalSpy handed(&chooser, &FileChooserController::chosen);
        chooser.openToSave({QStringLiteral("csv")}, QStringLiteral("anna.csv"));
        chooser.accept();
        QVERIFY(!chooser.replaceQuestion().isEmpty());
        // anna completes to anna.csv, the same existing file, yet the edit alone withdraws the
        // question. The confirmation that follows then has nothing to confirm and must hand over
        // nothing.
        chooser.setFileName(QStringLiteral("anna"));
        QVERIFY(chooser.replaceQuestion().isEmpty());
        chooser.confirmReplace();
        QCOMPARE(handed.size(), 0);
        // Accepting again raises a new question, and confirming that one gives the single
        // hand-over.
        chooser.accept();
        chooser.confirmReplace();
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.constFirst().at(0).toUrl().toLocalFile(), m_dir.filePath(QStringLiteral("anna.csv")));
    }

    // The list: folders first, then the files of the offered kinds; a folder's row enters it.
    void listsFoldersThenOfferedFiles()
    {
        FileChooserController chooser;
        chooser.setFolder(m_dir.path());
        chooser.openToRead({QStringLiteral("csv"), QStringLiteral("vbackup")});
        QStringList names;
        for (const QVariant &entry : chooser.entries())
            names.append(entry.toMap().value(QStringLiteral("name")).toString());
        // Plain alphabetical order would put anna.csv before archivio, so this also proves that
        // folders lead. notes.txt is absent because txt is not offered.
        QCOMPARE(names, (QStringList {"archivio", "anna.csv", "old.vbackup"}));
        QCOMPARE(chooser.entries().at(1).toMap().value(QStringLiteral("size")).toString(), QStringLiteral("0 byte"));
        chooser.pick(QStringLiteral("archivio"));
        QCOMPARE(chooser.folder(), m_dir.filePath(QStringLiteral("archivio")));
        QVERIFY(chooser.entries().isEmpty());
        chooser.goUp();
        QCOMPARE(chooser.folder(), m_dir.path());
    }
};

QTEST_GUILESS_MAIN(TestFileChooser)
#include "tst_file_chooser.moc"
