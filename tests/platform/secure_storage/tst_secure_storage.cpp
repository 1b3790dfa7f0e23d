/*
 * These cases run against the store that createStorageService really provides, waiting for each
 * task with runTask. Values must come back unchanged, keys must not affect each other, and an
 * absent key must read as none. Since separate instances reach the same stored data, the ordering
 * case mixes several of them and reads the outcome through a fresh one.
 */
#include "../../support/home_files.h"
#include "../../support/wait_for.h"
#include "platform/secure_storage_service.h"

#include <QTest>

class TestSecureStorage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each case starts from an empty store.
        auto store = createStorageService();
        // These are all the keys the cases write; a case using another key must add it here, or
        // its value survives into later cases and runs. Most of them are usually absent, so
        // deleting a missing key must not throw.
        for (const auto &key : {"A", "B", "MASTER_PASSWORD_u1"})
            runTask(store->deleteKey(QString::fromLatin1(key)));
    }

    void writeThenReadGivesTheValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("ascii") << QStringLiteral("correct horse battery staple");
        // Mixes characters of two, three and four UTF-8 bytes; the last one is also a surrogate
        // pair in QString.
        QTest::newRow("non-ascii") << QStringLiteral("pàsswörd ✓ 密码 🔑");
        QTest::newRow("empty") << QString();
        QTest::newRow("json list") << QStringLiteral(R"([{"uid":"1","email":"a@b.c"}])");
        QTest::newRow("long") << QString(5000, QLatin1Char('x'));
    }

    void writeThenReadGivesTheValue()
    {
        QFETCH(QString, value);
        auto store = createStorageService();
        runTask(store->write(QStringLiteral("A"), value));
        const auto read = runTask(store->read(QStringLiteral("A")));
        // Matters most for the empty row: a stored empty value must be told apart from a key that
        // does not exist.
        QVERIFY(read.has_value());
        QCOMPARE(*read, value);
    }

    void absentKeyReadsNoneAndDeletesWithoutError()
    {
        auto store = createStorageService();
        QCOMPARE(runTask(store->read(QStringLiteral("A"))), std::nullopt);
        runTask(store->deleteKey(QStringLiteral("A")));
    }

    void writeReplacesAndKeysStaySeparate()
    {
        auto store = createStorageService();
        runTask(store->write(QStringLiteral("A"), QStringLiteral("first")));
        runTask(store->write(QStringLiteral("B"), QStringLiteral("other")));
        runTask(store->write(QStringLiteral("A"), QStringLiteral("second")));
        QCOMPARE(runTask(store->read(QStringLiteral("A"))), QStringLiteral("second"));
        runTask(store->deleteKey(QStringLiteral("A")));
        QCOMPARE(runTask(store->read(QStringLiteral("A"))), std::nullopt);
        QCOMPARE(runTask(store->read(QStringLiteral("B"))), QStringLiteral("other"));
    }

    // The vault lock starts writes and deletes without waiting and may drop its store at
    // once; every later operation, from any instance, must see them in the order started.
    void operationsStartedWithoutWaitingCompleteInOrder()
    {
        {
            // In start order, A goes from "one" to deleted, "two" and "three", while B is written
            // and then deleted. Any swap between the instances can leave another final state. Both
            // handles are dropped at the closing brace, possibly with work still queued.
            auto first = createStorageService();
            auto second = createStorageService();
            (void)first->write(QStringLiteral("A"), QStringLiteral("one"));
            (void)second->write(QStringLiteral("B"), QStringLiteral("kept"));
            (void)first->deleteKey(QStringLiteral("A"));
            (void)second->write(QStringLiteral("A"), QStringLiteral("two"));
            (void)first->write(QStringLiteral("A"), QStringLiteral("three"));
            (void)second->deleteKey(QStringLiteral("B"));
        }
        auto reader = createStorageService();
        QCOMPARE(runTask(reader->read(QStringLiteral("A"))), QStringLiteral("three"));
        QCOMPARE(runTask(reader->read(QStringLiteral("B"))), std::nullopt);
    }

    void valueNeverLandsInAPlainFile()
    {
        const QString secret = QStringLiteral("plaintext-canary-7f3a9c");
        auto store = createStorageService();
        runTask(store->write(QStringLiteral("MASTER_PASSWORD_u1"), secret));
        // Proves that the value was really stored; otherwise finding it in no file would also be
        // true of a write that was lost.
        QCOMPARE(runTask(store->read(QStringLiteral("MASTER_PASSWORD_u1"))), secret);
        QCOMPARE(homeFilesContaining(secret.toUtf8()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSecureStorage)
#include "tst_secure_storage.moc"
