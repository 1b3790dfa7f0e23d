/*
 * Starts each storage operation where no secure store can be reached and expects a
 * SecureStorageError from the awaited task. The message must carry the fixed Italian prefix and
 * must not reveal the value. A second case queues two operations to check that the first failure
 * does not hold up the next.
 */
#include "../../support/home_files.h"
#include "../../support/wait_for.h"
#include "platform/secure_storage_service.h"

#include <QTest>

// No session bus, no keyring: every operation must fail with a clear error, and nothing
// may fall back to keeping the value in a file.
class TestSecureStorageUnreachable : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationFailsClearly_data()
    {
        // The number selects the branch in the test below: 0 reads, 1 writes and anything else
        // deletes.
        QTest::addColumn<int>("operation");
        QTest::newRow("read") << 0;
        QTest::newRow("write") << 1;
        QTest::newRow("delete") << 2;
    }

    void everyOperationFailsClearly()
    {
        QFETCH(int, operation);
        const QString secret = QStringLiteral("unreachable-canary-51be");
        auto store = createStorageService();
        try {
            if (operation == 0)
                runTask(store->read(QStringLiteral("A")));
            else if (operation == 1)
                runTask(store->write(QStringLiteral("A"), secret));
            else
                runTask(store->deleteKey(QStringLiteral("A")));
            // Reached only if nothing was thrown. Any other exception type is not caught here, so
            // it fails the test too.
            QFAIL("the operation succeeded without a secure store");
        } catch (const SecureStorageError &error) {
            const QString text = QString::fromStdString(error.what());
            QVERIFY2(
                text.startsWith(QStringLiteral("Archivio sicuro del dispositivo non disponibile")), qPrintable(text));
            QVERIFY(!text.contains(secret));
        }
        QCOMPARE(homeFilesContaining(secret.toUtf8()), QStringList());
    }

    void aFailureDoesNotBlockTheOperationsQueuedBehindIt()
    {
        auto store = createStorageService();
        // Both tasks are started before either is awaited, so the read waits behind the failing
        // write. It must then end with an error of its own; if the queue stalled, its runTask
        // would never get a result.
        auto failing = store->write(QStringLiteral("A"), QStringLiteral("x"));
        auto next = store->read(QStringLiteral("A"));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(std::move(failing)));
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(std::move(next)));
    }
};

QTEST_GUILESS_MAIN(TestSecureStorageUnreachable)
#include "tst_secure_storage_unreachable.moc"
