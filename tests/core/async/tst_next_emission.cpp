#include "core/async/next_emission.h"

#include <QTest>

// A coroutine waiting for a signal resumes once per wait, however often the signal fires
// before the event loop turns, and never after it has finished; a wait on an object that
// goes first ends without running what follows it.
class TestNextEmission : public QObject
{
    Q_OBJECT

private slots:
    void resumesOnceWhateverTheEmissions_data()
    {
        QTest::addColumn<int>("emissions");
        QTest::newRow("once") << 1;
        QTest::newRow("three times before the loop turns") << 3;
    }

    void resumesOnceWhateverTheEmissions()
    {
        QFETCH(int, emissions);
        QObject source;
        int resumed = 0;
        auto waiter = [&]() -> QCoro::Task<void> {
            co_await nextEmission(&source, &QObject::objectNameChanged);
            ++resumed;
        };
        QCoro::Task<void> waiting = waiter();
        for (int i = 0; i < emissions; ++i)
            source.setObjectName(QString::number(i));
        // The resume is queued: the emitter finishes first.
        QCOMPARE(resumed, 0);
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 1);
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 1);
        QVERIFY(waiting.isReady());
    }

    // The wait ends with SenderGone, so neither the code after it runs nor its frame (and
    // the frames waiting on it) stays behind; LeakSanitizer checks the latter. So it does
    // when the object goes after emitting but before the resume: what follows would use it.
    void anObjectGoneBeforeTheResumeAbandonsTheWait_data()
    {
        QTest::addColumn<bool>("emitsFirst");
        QTest::newRow("before emitting") << false;
        QTest::newRow("right after emitting") << true;
    }

    void anObjectGoneBeforeTheResumeAbandonsTheWait()
    {
        QFETCH(bool, emitsFirst);
        auto source = std::make_unique<QObject>();
        int resumed = 0;
        int abandoned = 0;
        auto waiter = [&](QObject *object) -> QCoro::Task<void> {
            try {
                co_await nextEmission(object, &QObject::objectNameChanged);
                ++resumed;
            } catch (const SenderGone &) {
                ++abandoned;
            }
        };
        QCoro::Task<void> waiting = waiter(source.get());
        if (emitsFirst)
            source->setObjectName(QStringLiteral("last words"));
        source.reset();
        QCOMPARE(abandoned, 0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(resumed, 0);
        QCOMPARE(abandoned, 1);
        QVERIFY(waiting.isReady());
    }
};

QTEST_GUILESS_MAIN(TestNextEmission)
#include "tst_next_emission.moc"
