#include "platform/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

class TestSingleInstance : public QObject
{
    Q_OBJECT

    static QString freshKey()
    {
        return QStringLiteral("velandra-test-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    }

private slots:
    // The second launch finds the first, hands it its arguments and steps aside.
    void laterLaunchHandsOverToTheRunningCopy()
    {
        const QString key = freshKey();
        SingleInstance running(key);
        QVERIFY(running.claim({QStringLiteral("velandra")}));
        QSignalSpy activations(&running, &SingleInstance::activationRequested);

        SingleInstance later(key);
        QVERIFY(!later.claim({QStringLiteral("velandra"), QStringLiteral("--autostart")}));
        QTRY_COMPARE(activations.count(), 1);
        QCOMPARE(activations.first().first().toStringList(),
            (QStringList {QStringLiteral("velandra"), QStringLiteral("--autostart")}));
    }

    // A socket left behind by a copy that crashed does not keep the next launch out.
    void staleSocketIsTakenOver()
    {
        const QString key = freshKey();
        SingleInstance probe(key);
        {
            QLocalServer crashed;
            QVERIFY(crashed.listen(probe.serverName()));
            crashed.close(); // closed without answering, as after a crash
        }
        QVERIFY(probe.claim({}));
    }

    // Bytes that are not an activation neither crash the running copy nor activate it.
    void garbageIsIgnored()
    {
        SingleInstance running(freshKey());
        QVERIFY(running.claim({}));
        QSignalSpy activations(&running, &SingleInstance::activationRequested);
        QLocalSocket socket;
        socket.connectToServer(running.serverName());
        QVERIFY(socket.waitForConnected(2000));
        socket.write(QByteArray(70 * 1024, '\xff'));
        socket.flush();
        QTRY_VERIFY(socket.state() == QLocalSocket::UnconnectedState);
        QCOMPARE(activations.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
