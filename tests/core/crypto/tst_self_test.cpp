#include "core/crypto/self_test.h"

#include <QTest>

class TestSelfTest : public QObject
{
    Q_OBJECT

private slots:
    // The vectors in the self-test are the published ones and every primitive meets them
    // on this machine; a wrong digit in a vector would stop the application from starting.
    void everyPrimitivePasses() { QCOMPARE(cryptoSelfTestFailure(), std::optional<QString>()); }
};

QTEST_GUILESS_MAIN(TestSelfTest)
#include "tst_self_test.moc"
