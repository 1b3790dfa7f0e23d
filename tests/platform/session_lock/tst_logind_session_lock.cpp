/*
 * Checks which D-Bus signals make a LogindSessionLockMonitor report that the session is locking.
 * initTestCase claims the bus names, exports a manager object and builds one monitor, which the
 * data rows then share. Each row sends its signal and then a marker that is expected to count, so
 * a dropped signal shows as a total of one and not as a wait that runs out. Who sends matters too:
 * the same PrepareForSleep counts from one connection and is to be ignored from another.
 */
#include "platform/linux/logind_session_lock_monitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString ownSession = QStringLiteral("/org/freedesktop/login1/session/_32");
const QString otherSession = QStringLiteral("/org/freedesktop/login1/session/_37");

// logind's manager as far as the monitor asks it: which session is the caller's.
class StandInLogindManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public slots:
    // D-Bus calls find this slot by its name, so renaming it breaks the lookup. An id other than
    // "auto" gets a path that matches neither session above, so a monitor asking for another id
    // would not learn ownSession.
    QDBusObjectPath GetSession(const QString &id)
    {
        return QDBusObjectPath(id == QLatin1String("auto") ? ownSession : QStringLiteral("/none"));
    }
};

// Qt keeps bus connections by name: a new name opens a separate connection with its own unique
// address on the bus, while a repeated name returns the existing one. The senders below are told
// apart by this.
QDBusConnection connectionNamed(const QString &name)
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

} // namespace

// The test's bus stands for both the system bus (logind) and the session bus (screensaver).
class TestLogindSessionLock : public QObject
{
    Q_OBJECT

    StandInLogindManager m_manager;
    QDBusConnection m_logind = connectionNamed(QStringLiteral("logind"));
    QDBusConnection m_screenSaver = connectionNamed(QStringLiteral("screensaver"));
    // Registers no service name, so the bus delivers its signals under a sender that does not own
    // org.freedesktop.login1.
    QDBusConnection m_forger = connectionNamed(QStringLiteral("forger"));
    QDBusConnection m_bus = connectionNamed(QStringLiteral("monitor"));
    std::unique_ptr<LogindSessionLockMonitor> m_monitor;

    // The signal names no destination, so the bus hands it to whoever subscribed. A true result
    // means it was queued, not that it arrived.
    bool send(QDBusConnection &from, const QString &path, const QString &interface, const QString &member,
        const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
        signal.setArguments(arguments);
        return from.send(signal);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_logind.isConnected());
        // Fails if another process on this bus already owns the name, so the test needs a bus
        // without a running logind or screensaver service.
        QVERIFY(m_logind.registerService(QStringLiteral("org.freedesktop.login1")));
        QVERIFY(m_logind.registerObject(
            QStringLiteral("/org/freedesktop/login1"), &m_manager, QDBusConnection::ExportAllSlots));
        QVERIFY(m_screenSaver.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        m_monitor = std::make_unique<LogindSessionLockMonitor>(m_bus, m_bus);
        // The spy is attached after the constructor has returned, so it relies on sessionResolved
        // coming later, from the event loop. wait() runs that loop, which also serves GetSession,
        // as both ends live in this process.
        QSignalSpy resolved(m_monitor.get(), &LogindSessionLockMonitor::sessionResolved);
        QVERIFY(resolved.wait(10000));
        QCOMPARE(resolved.first().first().toBool(), true);
    }

    void signalsOfGoingAway_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<bool>("locks");

        const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
        const QString session = QStringLiteral("org.freedesktop.login1.Session");
        const QString logindPath = QStringLiteral("/org/freedesktop/login1");
        QTest::newRow("suspend starts") << "logind" << logindPath << manager << "PrepareForSleep" << QVariantList {true}
                                        << true;
        QTest::newRow("resume from suspend")
            << "logind" << logindPath << manager << "PrepareForSleep" << QVariantList {false} << false;
        // Together with the next two rows this pins down both path and member: Lock counts on
        // ownSession, but Unlock there or Lock on otherSession does not.
        QTest::newRow("own session locked") << "logind" << ownSession << session << "Lock" << QVariantList {} << true;
        QTest::newRow("own session unlocked")
            << "logind" << ownSession << session << "Unlock" << QVariantList {} << false;
        QTest::newRow("another session locked")
            << "logind" << otherSession << session << "Lock" << QVariantList {} << false;
        // Same path, interface, member and argument as "suspend starts"; the sender is the one
        // difference, so this row fails if the monitor stops checking it.
        QTest::newRow("suspend sent by someone else")
            << "forger" << logindPath << manager << "PrepareForSleep" << QVariantList {true} << false;
        QTest::newRow("lock sent by someone else")
            << "forger" << ownSession << session << "Lock" << QVariantList {} << false;
        QTest::newRow("freedesktop screensaver on") << "screensaver"
                                                    << "/org/freedesktop/ScreenSaver"
                                                    << "org.freedesktop.ScreenSaver"
                                                    << "ActiveChanged" << QVariantList {true} << true;
        QTest::newRow("kde screensaver path on") << "screensaver"
                                                 << "/ScreenSaver"
                                                 << "org.freedesktop.ScreenSaver"
                                                 << "ActiveChanged" << QVariantList {true} << true;
        // The sending connection owns just the freedesktop name, so this row expects the signal to
        // count without an owner of org.gnome.ScreenSaver.
        QTest::newRow("gnome screensaver on") << "screensaver"
                                              << "/org/gnome/ScreenSaver"
                                              << "org.gnome.ScreenSaver"
                                              << "ActiveChanged" << QVariantList {true} << true;
        QTest::newRow("screensaver off") << "screensaver"
                                         << "/org/freedesktop/ScreenSaver"
                                         << "org.freedesktop.ScreenSaver"
                                         << "ActiveChanged" << QVariantList {false} << false;
    }

    void signalsOfGoingAway()
    {
        QFETCH(QString, sender);
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(bool, locks);

        // A new spy for each row starts at zero, though the monitor itself carries over from row
        // to row.
        QSignalSpy locking(m_monitor.get(), &SessionLockMonitor::sessionLocking);
        // A sender name other than "logind" or "forger" falls through to the screensaver
        // connection, so a misspelt row would run with that one.
        QDBusConnection &from = sender == u"logind" ? m_logind : sender == u"forger" ? m_forger : m_screenSaver;
        QVERIFY(send(from, path, interface, member, arguments));
        // A marker from the same sender arrives after the signal under test: once it is
        // seen, the signal under test was delivered or dropped.
        QVERIFY(send(from, QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), {true}));
        // The marker counts whoever sends it, the forger included. "own session locked" gives one
        // for Lock and one for the marker, so 2; "another session locked" gives 1, from the marker
        // alone.
        const int expected = locks ? 2 : 1;
        // Waits for at least the expected number; an unwanted extra emission is left for the exact
        // comparison at the end, after the bus has been flushed.
        QTRY_VERIFY_WITH_TIMEOUT(locking.count() >= expected, 10000);
        // Round trips through the bus from both ends: anything still on its way to the
        // monitor has arrived and is delivered by then.
        for (QDBusConnection *connection : {&from, &m_bus})
            QVERIFY(connection->interface()->call(QStringLiteral("GetId")).type() == QDBusMessage::ReplyMessage);
        QCoreApplication::processEvents();
        QCOMPARE(locking.count(), expected);
    }
};

QTEST_GUILESS_MAIN(TestLogindSessionLock)
#include "tst_logind_session_lock.moc"
