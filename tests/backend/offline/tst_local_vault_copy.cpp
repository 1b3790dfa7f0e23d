/*
 * Writes vault copies to disk and opens them again through new objects to see what survives.
 * LocalCopies maps a user id to a file in its folder: existing() looks for a usable copy, while
 * forUser() also starts one; LocalVaultCopy holds the rows, the preferences and the time of the
 * last sync. The damage cases build a good file, spoil it with raw bytes or SQL, and then require
 * a refusal followed by an empty new copy. The folder is set before anything else, and inner
 * blocks end a copy's life before its file is reopened or spoiled.
 */
#include "backend/offline/local_copies.h"
#include "backend/offline/local_vault_copy.h"
#include "backend/offline/sqlite_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>

using namespace Qt::StringLiterals;

// The device's copy of a user's vault as a file: what goes in comes out after a reopen,
// only the owner can read it, and a file that is not a sound copy of this user's vault is
// never read in part: it is set aside and a new copy starts.
class TestLocalVaultCopy : public QObject
{
    Q_OBJECT

    const QString user = u"3f2a9c1e-0b7d-4e21-9a55-1c2d3e4f5a6b"_s;

    // Whole objects are compared after the reopen, so the null members eliminato and extra have to
    // come back as null; a store that left them out would fail.
    static QJsonObject row(qint64 id, const QString &provider)
    {
        return QJsonObject {{u"id"_s, id}, {u"uid"_s, u"someone"_s}, {u"provider"_s, provider},
            {u"username"_s, u"v3:600000:aa:bb:cc"_s}, {u"password"_s, u"v3:600000:dd:ee:ff"_s}, {u"notes"_s, u""_s},
            {u"category"_s, u"v3:600000:11:22:33"_s}, {u"creato"_s, u"2026-11-02T10:00:00Z"_s},
            {u"modificato"_s, u"2026-11-03T10:00:00Z"_s}, {u"eliminato"_s, QJsonValue::Null},
            {u"extra"_s, QJsonValue::Null}};
    }

    static QJsonObject preferences()
    {
        return QJsonObject {{u"id"_s, 7}, {u"color"_s, u"orange"_s}, {u"first"_s, false}, {u"dark"_s, true},
            {u"salt"_s, u"c2FsZXNhbGVzYWxlc2FsZQ=="_s}, {u"verifier"_s, u"v3:600000:44:55:66"_s},
            {u"previous"_s, u"v3:600000:77:88:99"_s}};
    }

private slots:
    void whatIsStoredComesBackAfterAReopen()
    {
        QTemporaryDir folder;
        LocalCopies copies;
        copies.setFolder(folder.filePath(u"offline"_s));
        // The milliseconds take part in the comparison: after the second store, five seconds
        // later, lastSync() must be 12:30:20.250 UTC. A time kept in whole seconds would not be
        // equal.
        const QDateTime at = QDateTime(QDate(2027, 1, 4), QTime(12, 30, 15, 250), Qt::UTC);
        {
            const auto copy = copies.forUser(user);
            QVERIFY(copy);
            QVERIFY(!copy->hasPreferences());
            copy->storeRows({row(1, u"v3:a"_s), row(2, u"v3:b"_s), row(3, u"v3:c"_s)}, at);
            copy->storePreferences(preferences(), at);
            // A later list without row 2 and with row 3 changed.
            copy->storeRows({row(1, u"v3:a"_s), row(3, u"v3:c2"_s)}, at.addSecs(5));
        }
        LocalCopies again;
        again.setFolder(copies.folder());
        // A second LocalCopies has nothing in memory from the first, whose copy went out of scope
        // with the block above, so what it returns was read from the file.
        const auto copy = again.existing(user);
        QVERIFY(copy);
        // storeRows() replaces the list and does not merge into it: row 2 is gone, row 3 has its
        // new provider, and the order counts as well.
        QCOMPARE(copy->rows(), (QList<QJsonObject> {row(1, u"v3:a"_s), row(3, u"v3:c2"_s)}));
        QJsonObject kept = preferences();
        kept.remove(u"previous"_s); // the old keys, sealed, are of no use offline
        QCOMPARE(copy->preferences(), std::optional(kept));
        QCOMPARE(copy->lastSync(), std::optional(at.addSecs(5)));

        const QString file = again.fileFor(user);
        using std::filesystem::perms;
        // The permissions are compared for equality, so a single group or other bit fails. The
        // folder also needs the owner's execute bit, without which the files inside could not be
        // reached.
        QCOMPARE(std::filesystem::status(file.toStdString()).permissions(), perms::owner_read | perms::owner_write);
        QCOMPARE(std::filesystem::status(again.folder().toStdString()).permissions(), perms::owner_all);
        QVERIFY(!QFile::exists(file + u"-journal"_s)); // every store is finished

        again.remove(user);
        QVERIFY(!QFile::exists(file));
        // Once the file is gone existing() reports no copy, where forUser() would start a new one.
        QVERIFY(!again.existing(user));
    }

    void idsThatCannotNameAFileKeepNoCopy()
    {
        QTemporaryDir folder;
        LocalCopies copies;
        copies.setFolder(folder.path());
        // The ids cover a climb to the parent folder, a subfolder, an empty name, an embedded null
        // character and a text of 65 characters. The _s literal keeps its full length, so the x
        // after the null is part of the id. The listing below includes hidden files, so a file
        // created before the refusal would show up.
        for (const QString &id : {u"../escape"_s, u"a/b"_s, u""_s, u"nul\u0000x"_s, QString(65, u'a')})
            QVERIFY2(!copies.forUser(id), qPrintable(id));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void garbageIsSetAside_data()
    {
        QTest::addColumn<std::function<void(const QString &)>>("spoil");
        // The returned function opens the file through a temporary SqliteFile, which is gone when
        // the statement ends, so the damage is on disk before the copy is opened again. It
        // captures just the pointer, which holds because string literals live for the whole run.
        const auto sql = [](const char *statement) {
            return [statement](const QString &path) { SqliteFile(path).execute(statement); };
        };
        // The explicit std::function is needed because a data row checks the exact type against
        // its column; a bare lambda has a type of its own and would not match.
        QTest::newRow("not SQLite at all") << std::function<void(const QString &)>([](const QString &path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, '\x5a'));
        });
        QTest::newRow("truncated in the middle") << std::function<void(const QString &)>([](const QString &path) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The start of the file, with the SQLite header, stays intact. The extra 100 bytes
            // keep the cut off a page boundary: a file of 40960 bytes is cut to 20580, which is
            // not a multiple of 4096.
            file.resize(file.size() / 2 + 100);
        });
        QTest::newRow("a newer format") << std::function<void(const QString &)>(sql("PRAGMA user_version = 2"));
        QTest::newRow("another user's copy")
            << std::function<void(const QString &)>(sql("UPDATE meta SET value = 'other' WHERE key = 'user'"));
        QTest::newRow("a row that is not JSON")
            << std::function<void(const QString &)>(sql("UPDATE rows SET row = '{\"id\": 1,' WHERE id = 1"));
        // The column says 99 while the JSON in the row still says 1. Each is valid alone, so only
        // a comparison of the two finds the damage.
        QTest::newRow("a row under another id")
            << std::function<void(const QString &)>(sql("UPDATE rows SET id = 99 WHERE id = 1"));
        // This row parses and has the right id, but provider is a number and the other fields are
        // absent, so checking the syntax alone would let it through.
        QTest::newRow("a row of the wrong shape") << std::function<void(const QString &)>(
            sql("UPDATE rows SET row = '{\"id\": 1, \"provider\": 5}' WHERE id = 1"));
        QTest::newRow("a row that is a blob")
            << std::function<void(const QString &)>(sql("UPDATE rows SET row = x'00ff' WHERE id = 1"));
        QTest::newRow("preferences that are not an object")
            << std::function<void(const QString &)>(sql("UPDATE preferences SET row = '[1,2]'"));
        QTest::newRow("a sync time that is not a time")
            << std::function<void(const QString &)>(sql("UPDATE meta SET value = 'ieri' WHERE key = 'synced'"));
        QTest::newRow("tables missing") << std::function<void(const QString &)>(sql("DROP TABLE rows"));
    }

    void garbageIsSetAside()
    {
        QFETCH(std::function<void(const QString &)>, spoil);
        QTemporaryDir folder;
        LocalCopies copies;
        copies.setFolder(folder.path());
        const QString file = copies.fileFor(user);
        {
            LocalVaultCopy copy(file, user);
            QList<QJsonObject> rows;
            // Each provider is 3 + 200 = 203 characters long, 8120 over the 40 rows, which gives
            // the truncation case a body of data to cut into.
            for (int id = 1; id <= 40; ++id)
                rows.append(row(id, u"v3:%1"_s.arg(QString(200, u'x'))));
            copy.storeRows(rows, QDateTime::currentDateTimeUtc());
            copy.storePreferences(preferences(), QDateTime::currentDateTimeUtc());
        }
        spoil(file);

        // The constructor itself has to throw, before a caller could ask for a single row. Either
        // type is accepted, since the damage may be noticed by the copy's own checks or by SQLite;
        // any other exception fails the test.
        try {
            LocalVaultCopy copy(file, user);
            QFAIL("a spoiled copy was read");
        } catch (const LocalCopyError &) {
        } catch (const SqliteFileError &) { }
        // Offline it reads as no copy; a new one starts when the backend answers again.
        LocalCopies reading;
        reading.setFolder(folder.path());
        // The errors that the constructor throws do not reach the caller here: existing() answers
        // with no copy. The fresh copy must then be empty, so rows that were still readable are
        // not carried over.
        QVERIFY(!reading.existing(user));
        const auto fresh = reading.forUser(user);
        QVERIFY(fresh);
        QVERIFY(fresh->rows().isEmpty());
        QVERIFY(!fresh->hasPreferences());
        reading.remove(user);
        // An empty folder means that remove() also clears what was set aside, not just the new
        // copy.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestLocalVaultCopy)
#include "tst_local_vault_copy.moc"
