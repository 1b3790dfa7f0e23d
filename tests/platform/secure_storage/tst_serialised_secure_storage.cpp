/*
 * Two SerialisedSecureStorage handles share one backend whose operations stop at a gate until the
 * test emits open. The backend logs each start and counts how many run together, so the test can
 * see that the next operation begins only after the current one ends. Results and errors are
 * collected from the tasks at the end.
 */
#include "../../support/wait_for.h"
#include "core/async/next_emission.h"
#include "platform/serialised_secure_storage.h"

#include <QTest>

// A store whose operations complete only when the test says so, to see whether a second
// operation can start while the first is still running.
class GatedBackend
    : public QObject
    , public SecureStoreBackend
{
    Q_OBJECT

public:
    QStringList started;
    int running = 0;
    int mostRunningAtOnce = 0;

    QCoro::Task<std::optional<QString>> readNow(QString key) override
    {
        co_await gate(QStringLiteral("read ") + key);
        // Returns the key as the value, so the caller can tell that it got the result of its own
        // read.
        co_return key;
    }
    QCoro::Task<void> writeNow(QString key, QString) override { co_await gate(QStringLiteral("write ") + key); }
    QCoro::Task<void> deleteNow(QString key) override
    {
        co_await gate(QStringLiteral("delete ") + key);
        // Thrown after the gate, so the failure happens while a later operation is already waiting
        // its turn.
        throw SecureStorageError("refused");
    }

signals:
    void open();

private:
    QCoro::Task<void> gate(QString what)
    {
        started << what;
        // Counted before suspending: if a second operation started while the first waited at the
        // gate, the maximum would become 2.
        mostRunningAtOnce = std::max(mostRunningAtOnce, ++running);
        co_await nextEmission(this, &GatedBackend::open);
        --running;
    }
};

class TestSerialisedSecureStorage : public QObject
{
    Q_OBJECT

private slots:
    void oneOperationAtATimeInStartOrderAcrossInstances()
    {
        auto backend = std::make_shared<GatedBackend>();
        auto first = std::make_unique<SerialisedSecureStorage>(backend);
        auto second = std::make_unique<SerialisedSecureStorage>(backend);

        (void)first->write(QStringLiteral("A"), QStringLiteral("v"));
        auto failing = second->deleteKey(QStringLiteral("B"));
        auto read = first->read(QStringLiteral("C"));
        first.reset(); // a dropped handle does not cancel what it started
        second.reset();

        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(backend->started.size(), i + 1);
            // Gives an operation that wrongly starts early the time to show up before the count is
            // checked again.
            QTest::qWait(10);
            QCOMPARE(backend->started.size(), i + 1); // the next waits for this one
            emit backend->open();
        }
        QCOMPARE(backend->started,
            QStringList({QStringLiteral("write A"), QStringLiteral("delete B"), QStringLiteral("read C")}));
        QCOMPARE(backend->mostRunningAtOnce, 1);
        // The delete failed in the second round, and the read still started in the third. Its task
        // has kept the exception until now.
        QVERIFY_THROWS_EXCEPTION(SecureStorageError, runTask(std::move(failing)));
        QCOMPARE(runTask(std::move(read)), QStringLiteral("C"));
    }
};

QTEST_GUILESS_MAIN(TestSerialisedSecureStorage)
#include "tst_serialised_secure_storage.moc"
