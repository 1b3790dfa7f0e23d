/*
 * Takes installUpdate() through a full update and through its ways of failing, inside a temporary
 * tree that holds the installation, the log and the work folders. Archives are built on the spot,
 * signed with a throw-away key and served by an HTTP server within the test process; the exchange
 * itself is done by the real hand-off script. The tests share the installation, the log path and
 * the clock, and Qt Test runs them in the order of declaration, so the failing cases start from
 * the installation that the successful one has already updated. They compare states before and
 * after instead of assuming an empty start.
 */
#include "backend/update/install_update.h"
#include "core/update/release_verification.h"
#include "core/update/update_failure.h"
#include "file_http_server.h"
#include "platform/update_handoff_factory.h"
#include "release_signing.h"
#include "wait_for.h"
#include "zip_writer.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <map>
#include <unistd.h>

namespace {

// Every file and folder under `root` with its bytes and permissions: what "unchanged"
// means for an installation folder.
std::map<QString, std::pair<QByteArray, QFile::Permissions>> snapshot(const QString &root)
{
    // A map sorted by relative path, so two snapshots compare equal whatever order the file system
    // lists the entries in.
    std::map<QString, std::pair<QByteArray, QFile::Permissions>> files;
    // Hidden and system entries are asked for explicitly; without these flags a stray dot file
    // left in the installation would go unnoticed.
    QDirIterator it(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = {readWhole(path), QFileInfo(path).permissions()};
    }
    return files;
}

// Drops empty parts, because the line break at the end of the log would otherwise add an empty
// last line, and the tests look at the last line to see how an attempt ended.
QStringList logLines(const QString &logPath)
{
    return QString::fromUtf8(readWhole(logPath)).split(u'\n', Qt::SkipEmptyParts);
}

// A line's message: what follows its time stamp (and the "[script]" mark).
QString messageOf(const QString &line)
{
    // Splits at blanks and keeps everything from the given field on. In "STAMP Download
    // interrotto" the message starts at field 1, in "STAMP [script] Pulizia completata" at field
    // 2. The stamp itself must not contain a blank.
    return line.section(u' ', line.contains(QStringLiteral(" [script] ")) ? 2 : 1);
}

const QString kNoOtherInstances
    = QStringLiteral("Nessun'altra istanza da chiudere: su Linux ne gira una sola per utente");

// The work folders of attempts in the temporary folder.
QStringList workFolders(const QString &temporary)
{
    // The pattern looks at the name only, and a folder that does not exist simply gives an empty
    // list.
    return QDir(temporary).entryList({QStringLiteral("velandra_update_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

const QByteArray kOldProgram = "#!/bin/sh\necho 1.0.0\n";
// The new version says it started, with its PID, and stays up past the script's check.
const QByteArray kNewProgram = "#!/bin/sh\necho $$ > \"$VELANDRA_TEST_STARTED\"\nexec sleep 4\n";

} // namespace

class TestInstallUpdate : public QObject
{
    Q_OBJECT

private:
    // Declared first because the paths below lie inside it; the folder and its contents are
    // removed when the test object is destroyed.
    QTemporaryDir m_root;
    QString m_installation;
    QString m_logPath;
    QString m_temporary;
    // Lives in the thread of the tests, so it answers only while the event loop runs, as it does
    // during runTask().
    FileHttpServer m_server;
    // Its public half goes into the settings, so entries it signed pass the signature check and
    // those signed with another key do not.
    ThrowAwaySigningKey m_key;
    std::unique_ptr<UpdateHandoff> m_handoff = createUpdateHandoff();
    // Stands in for the system time and goes up by one with each reading, so two attempts do not
    // get the same work folder name. installsAndRestarts() expects the starting value in its
    // folder name, so no earlier test may read this clock.
    qint64 m_clock = 1733990000123;

    // Writes the archive to one fixed path, overwriting the last one, and returns its bytes, so
    // archives made earlier stay valid. The size is patched after writing, which leaves the real
    // content small while the header claims something else.
    QByteArray releaseArchive(const QList<ZipEntry> &entries, std::optional<quint32> declareFirstSize = {})
    {
        const QString path = m_root.filePath("release.zip");
        writeZip(path, entries);
        if (declareFirstSize)
            patchFirstDeclaredSize(path, *declareFirstSize);
        return readWhole(path);
    }

    // The mode 0755 is what makes the program executable once unpacked. lib/old.txt is absent, so
    // that the test can tell copying over an installation from replacing it.
    QByteArray goodArchive()
    {
        return releaseArchive({{"velandra", kNewProgram, S_IFREG | 0755}, {"lib/new.txt", "2.0.0", S_IFREG | 0644}});
    }

    // The clock lambda captures this, so the settings must not outlive the test object. The
    // process id is the one the script waits for before it copies anything.
    InstallSettings settingsFor(qint64 oldProcessId)
    {
        return InstallSettings {m_logPath, m_installation, m_temporary, m_key.publicKeyBase64(), oldProcessId,
            [this] { return m_clock++; }};
    }

private slots:
    void initTestCase()
    {
        // An apostrophe and blanks: every path reaches the script through its quoting.
        m_installation = m_root.filePath("home/O'Brien's files/Velandra app");
        m_logPath = m_root.filePath("data/Velandra/update.log");
        m_temporary = m_root.filePath("tmp");
        QVERIFY(QDir().mkpath(m_installation + "/lib"));
        QFile program(m_installation + "/velandra");
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(kOldProgram);
        program.close();
        // Setting the permission makes the old program executable, as an installed one would be.
        QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
        QFile kept(m_installation + "/lib/old.txt");
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("1.0.0");
    }

    // The whole way: downloaded, verified, unpacked, and installed by the real script once
    // the old process has ended, which starts the new version and logs every step.
    void installsAndRestarts()
    {
        const QByteArray archive = goodArchive();
        m_server.serve("/velandra-2.0.0.zip", {archive});
        const PlatformUpdateInfo entry
            = m_key.signedEntry(archive, "2.0.0", m_server.url("/velandra-2.0.0.zip").toString());
        const QString started = m_root.filePath("started");
        // Set in the environment of the test so that the script and the new program inherit it.
        // The program writes its PID to this file and then calls exec, which keeps the PID, so the
        // number read back is that of the running process.
        qputenv("VELANDRA_TEST_STARTED", QFile::encodeName(started));

        QProcess oldVersion; // stands in for the running application
        oldVersion.start("sleep", {"60"});
        QVERIFY(oldVersion.waitForStarted());
        const qint64 oldPid = oldVersion.processId();
        QList<UpdateProgress> reported;
        const UpdateProgressCallback onProgress = [&](const UpdateProgress &progress) { reported.append(progress); };
        bool exited = false;
        const std::function<void()> onExit = [&] {
            exited = true;
            oldVersion.kill();
        };
        const QString script = runTask(installUpdate(entry, onProgress, onExit, *m_handoff, settingsFor(oldPid)));
        QVERIFY(exited);
        // Also reaps the child. Until then a killed process keeps its PID, and the script could
        // not see it as ended.
        QVERIFY(oldVersion.waitForFinished());

        // The script goes on after installUpdate() has returned, so its end can only be seen from
        // the log. The line waited for is the last one it writes, and the files are checked after
        // it to avoid catching a copy half done.
        QTRY_VERIFY_WITH_TIMEOUT(logLines(m_logPath).constLast().endsWith("Pulizia completata"), 30000);
        QCOMPARE(readWhole(m_installation + "/velandra"), kNewProgram);
        QVERIFY(QFileInfo(m_installation + "/velandra").isExecutable());
        QCOMPARE(readWhole(m_installation + "/lib/new.txt"), QByteArray("2.0.0"));
        QCOMPARE(readWhole(m_installation + "/lib/old.txt"), QByteArray("1.0.0")); // copied over, not replaced
        QVERIFY(QFileInfo::exists(started));

        const QString work = QFileInfo(script).absolutePath();
        QCOMPARE(QFileInfo(work).fileName(), QString("velandra_update_1733990000123"));
        // The mask covers the read, write and execute bits of group and others, so the folder must
        // be open to its owner alone.
        QCOMPARE(QFileInfo(work).permissions() & 0x0077, QFile::Permissions());
        QVERIFY(!QFileInfo::exists(work + "/extracted"));
        QVERIFY(!QFileInfo::exists(work + "/update.zip"));
        // The script clears away the archive and the unpacked files but not itself, so the work
        // folder is still there after a successful update. removeLeftoverWorkFolders() deals with
        // such folders later.
        QVERIFY(QFileInfo::exists(script));

        const QStringList lines = logLines(m_logPath);
        QStringList application;
        QStringList fromScript;
        for (const QString &line : lines)
            (line.contains(" [script] ") ? fromScript : application).append(messageOf(line));
        const qint64 newPid = readWhole(started).trimmed().toLongLong();
        // The PID of the script cannot be known beforehand, so the sixth line is compared with
        // itself here, which still fixes the number of lines, and its beginning is checked just
        // below. value() gives an empty string instead of failing if the line is absent.
        QCOMPARE(application,
            QStringList({"Aggiornamento a v2.0.0 avviato (" + entry.url + ")", kNoOtherInstances,
                QStringLiteral("Download completato (%1 byte)").arg(archive.size()),
                "Estrazione completata in " + work + "/extracted", "Script di scambio scritto: " + script,
                application.value(5)}));
        QVERIFY(application.value(5).startsWith("Script avviato con setsid (PID "));
        QCOMPARE(fromScript,
            QStringList({QStringLiteral("In attesa che il PID %1 termini").arg(oldPid),
                QStringLiteral("PID %1 terminato, procedo").arg(oldPid), "cp terminato con codice di uscita 0",
                QStringLiteral("Avvio eseguito, nuovo PID %1").arg(newPid),
                QStringLiteral("Rilancio confermato: il PID %1 è ancora in esecuzione").arg(newPid),
                "Pulizia completata"}));
        // The script's time stamps carry the zone, as the log's reader expects of them.
        QVERIFY2(QDateTime::fromString(lines.constLast().section(u' ', 0, 0), Qt::ISODateWithMs).isValid(),
            qPrintable(lines.constLast()));
        ::kill(pid_t(newPid), SIGTERM);

        QCOMPARE(reported.constFirst(), (UpdateProgress {UpdateStage::Downloading, 0.0, std::nullopt}));
        QCOMPARE(reported.constLast(), (UpdateProgress {UpdateStage::Launching, std::nullopt, std::nullopt}));
        // Counted from the end, because the number of download reports is not fixed: the last is
        // Launching, the one before it Extracting, and the third from the end the download at
        // fraction 1.0.
        QCOMPARE(
            reported.at(reported.size() - 2), (UpdateProgress {UpdateStage::Extracting, std::nullopt, std::nullopt}));
        QCOMPARE(reported.at(reported.size() - 3).fraction, std::optional<double>(1.0));
    }

    // Each fails before anything is copied: the installation stays as it was, byte for
    // byte, no script runs and the process is not ended.
    void failsCleanly_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<qint64>("cutAfter");
        QTest::addColumn<PlatformUpdateInfo>("entry");
        // Looked for as a part of the failure text, so a row may give a single telling word or the
        // whole message.
        QTest::addColumn<QString>("message");

        const QByteArray good = goodArchive();
        const QString url = m_server.url("/release.zip").toString();
        const PlatformUpdateInfo signedGood = m_key.signedEntry(good, "2.0.0", url);
        QByteArray tampered = good;
        // Flips one bit in the middle and keeps the length, so a check of the size would not
        // notice; only the digest differs.
        tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
        PlatformUpdateInfo unsignedEntry = signedGood;
        unsignedEntry.signature.clear();
        // Seen from the "extracted" folder, "../../evil" leads out of the work folder too. This
        // archive and the bomb are properly signed, so they pass verification and have to be
        // stopped while unpacking.
        const QByteArray slip
            = releaseArchive({{"velandra", kNewProgram, S_IFREG | 0755}, {"../../evil", "x", std::nullopt}});
        // A few KiB that say they unpack to 3 GiB.
        const QByteArray bomb = releaseArchive({{"zeros", QByteArray(1 << 16, '\0'), std::nullopt}}, 3u << 30);

        QTest::newRow("404") << QByteArray() << qint64(-1)
                             << m_key.signedEntry(good, "2.0.0", m_server.url("/missing.zip").toString())
                             << "Download fallito: HTTP 404, uri = " + m_server.url("/missing.zip").toString();
        QTest::newRow("tampered archive")
            << tampered << qint64(-1) << signedGood << release_verification_messages::kDigestMismatch;
        QTest::newRow("signed with another key")
            << good << qint64(-1) << ThrowAwaySigningKey().signedEntry(good, "2.0.0", url)
            << release_verification_messages::kBadSignature;
        QTest::newRow("unsigned entry") << good << qint64(-1) << unsignedEntry
                                        << release_verification_messages::kUnsigned;
        // The full length is announced but only half of the body is sent before the connection
        // closes.
        QTest::newRow("truncated download") << good << qint64(good.size() / 2) << signedGood << "Download interrotto";
        QTest::newRow("zip slip") << slip << qint64(-1) << m_key.signedEntry(slip, "2.0.0", url) << "uscirebbe";
        // The archive holds 65536 zero bytes and declares 3 << 30, that is 3221225472, which still
        // fits the 32-bit size field.
        QTest::newRow("zip bomb") << bomb << qint64(-1) << m_key.signedEntry(bomb, "2.0.0", url) << "supererebbe";
    }
    void failsCleanly()
    {
        QFETCH(QByteArray, served);
        QFETCH(qint64, cutAfter);
        QFETCH(PlatformUpdateInfo, entry);
        QFETCH(QString, message);
        // Replaces whatever the row before served under the same path.
        m_server.serve("/release.zip", {served, true, cutAfter});
        // Covers only the home folder: the log and the temporary folder lie beside it and do
        // change during an attempt.
        const auto before = snapshot(m_root.path() + "/home");
        // The successful update leaves its work folder with the script in it, so the list is
        // compared with its earlier state and not with an empty one.
        const QStringList foldersBefore = workFolders(m_temporary);
        const int hitsBefore = m_server.hits("/release.zip");
        bool exited = false;
        const std::function<void()> onExit = [&] { exited = true; };
        const UpdateProgressCallback ignore = [](const UpdateProgress &) {};

        QString failure;
        // Only UpdateFailure is expected; another exception would fail the test. If nothing is
        // thrown, the text stays empty and does not contain the message, so an update that
        // succeeds is caught as well.
        try {
            runTask(installUpdate(entry, ignore, onExit, *m_handoff, settingsFor(::getpid())));
        } catch (const UpdateFailure &refused) {
            failure = refused.message();
        }
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QVERIFY(!exited);
        QVERIFY(before == snapshot(m_root.path() + "/home"));
        // Nothing of the attempt is left behind, and the log ends with why it failed.
        QCOMPARE(workFolders(m_temporary), foldersBefore);
        QStringList messages;
        for (const QString &line : logLines(m_logPath))
            messages.append(messageOf(line));
        // Holds only if the log covers this attempt alone, since the successful update wrote lines
        // beginning with "Script" to the same path.
        QVERIFY(!messages.join(u'\n').contains("Script"));
        QCOMPARE(messages.constLast(), "Aggiornamento non riuscito: " + failure);
        if (QByteArray(QTest::currentDataTag()) == "404") {
            QCOMPARE(messages,
                QStringList({"Aggiornamento a v2.0.0 avviato (" + entry.url + ")", kNoOtherInstances,
                    "Aggiornamento non riuscito: " + failure}));
        }
        // An entry without a signature is refused before anything is downloaded.
        if (QByteArray(QTest::currentDataTag()) == "unsigned entry")
            QCOMPARE(m_server.hits("/release.zip"), hitsBefore);
    }

    // What attempts left behind goes at the next start; a folder young enough for its
    // hand-off script to be still running stays, and so does anything else in the folder.
    void removesLeftoverWorkFolders()
    {
        QTemporaryDir temporary;
        const qint64 now = 1733990000000;
        // Eleven minutes are 660000 ms, so this name ends in 1733989340000 and the recent one in
        // 1733989940000. The folders are all created now, so their age can only come from the
        // number in the name.
        const QString old = QStringLiteral("velandra_update_%1").arg(now - 11 * 60 * 1000);
        const QString recent = QStringLiteral("velandra_update_%1").arg(now - 60 * 1000);
        for (const QString &name : {old, recent, QStringLiteral("velandra_update_notes"), QStringLiteral("altro")})
            QVERIFY(QDir(temporary.path()).mkpath(name + "/extracted"));
        InstallSettings settings = settingsFor(::getpid());
        settings.temporaryFolder = temporary.path();
        settings.nowMillis = [now] { return now; };
        removeLeftoverWorkFolders(settings);
        // velandra_update_notes has the prefix but no number and stays, as does altro. The listing
        // is sorted by name, which gives the order expected here.
        QCOMPARE(QDir(temporary.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList {"altro", recent, "velandra_update_notes"}));
    }

    // A folder the user cannot write (a distribution package) is not even downloaded to.
    void refusesAnInstallationItCannotWrite()
    {
        // Permission bits do not hold root back, so the folder below would be writable and the
        // refusal would not occur.
        if (::geteuid() == 0)
            QSKIP("root may write every folder");
        QTemporaryDir packaged;
        // Reading and entering are allowed and writing is not, so the folder can be inspected but
        // not changed.
        QVERIFY(QFile::setPermissions(packaged.path(), QFile::ReadOwner | QFile::ExeOwner));
        InstallSettings settings = settingsFor(::getpid());
        settings.installationFolder = packaged.path();
        QString failure;
        try {
            const UpdateProgressCallback ignore = [](const UpdateProgress &) {};
            const std::function<void()> onExit = [] {};
            // The archive is good and correctly signed, which leaves the folder as the only reason
            // to refuse.
            runTask(installUpdate(m_key.signedEntry(goodArchive(), "2.0.0", m_server.url("/release.zip").toString()),
                ignore, onExit, *m_handoff, settings));
        } catch (const UpdateFailure &refused) {
            failure = refused.message();
        }
        QVERIFY2(failure.contains("gestore di pacchetti"), qPrintable(failure));
        QCOMPARE(m_server.hits("/release.zip"), 0);
        QFile::setPermissions(packaged.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestInstallUpdate)
#include "tst_install_update.moc"
