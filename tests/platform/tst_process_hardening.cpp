/*
 * Calls hardenProcess on the test process itself and reads the result back from the kernel.
 */
#include "platform/process_hardening.h"

#include <QTest>

#include <sys/prctl.h>
#include <sys/resource.h>

class TestProcessHardening : public QObject
{
    Q_OBJECT

private slots:
    void noCoreDumpAndNotDumpable()
    {
        QVERIFY(hardenProcess());
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
        QCOMPARE(limit.rlim_cur, rlim_t(0));
        // With the hard limit at 0 too, an unprivileged process cannot raise the soft one again.
        QCOMPARE(limit.rlim_max, rlim_t(0));
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }
};

QTEST_GUILESS_MAIN(TestProcessHardening)
#include "tst_process_hardening.moc"
