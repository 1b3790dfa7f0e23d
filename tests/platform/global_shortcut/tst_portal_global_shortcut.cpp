#include "platform/linux/portal_global_shortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// One shortcut as it arrived in a BindShortcuts call, together with the object path of the session
// it was bound in.
struct Binding
{
    QString session;
    QString id;
    QString description;
    QString trigger;
};

// The desktop portal as far as the shortcut speaks to it. Each request is answered the
// way a real portal may: the Response signal goes out before the method's reply, so a
// client that subscribes only once the call returns misses it.
class FakePortal : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }

    // Returning true means the call was dealt with here; false leaves it to QtDBus, which replies
    // with an error. Session paths are not registered one by one: the SubPath registration brings
    // calls on them here too.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        if (member == QLatin1String("Get")) {
            // The reply to a property read must itself be a D-Bus variant, hence the QDBusVariant
            // inside the QVariant. The answer is the same whichever property is asked for.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(2u))));
        } else if (member == QLatin1String("CreateSession")) {
            const auto options = qdbus_cast<QVariantMap>(message.arguments().at(0));
            // The path is built from the caller's bus name and its token: sender ":1.42" with
            // token "abc" gives "/org/freedesktop/portal/desktop/session/1_42/abc". Two sessions
            // of one client differ only if their tokens do.
            const QString session = QStringLiteral("%1/session/%2/%3")
                                        .arg(kPath, senderPart(message),
                                            options.value(QStringLiteral("session_handle_token")).toString());
            answer(message, connection, options, {{QStringLiteral("session_handle"), session}});
        } else if (member == QLatin1String("BindShortcuts")) {
            const QVariantList arguments = message.arguments();
            const QString session = qdbus_cast<QDBusObjectPath>(arguments.at(0)).path();
            // QtDBus has no registered type for this array of structures, so it arrives as a
            // QDBusArgument and is read by hand. The begin and end calls must match the nesting of
            // the data, id before properties.
            const auto shortcuts = arguments.at(1).value<QDBusArgument>();
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QString id;
                QVariantMap properties;
                shortcuts.beginStructure();
                shortcuts >> id >> properties;
                shortcuts.endStructure();
                // Taken anew for each shortcut and released at the end of the iteration, as the
                // test's thread may be reading the list meanwhile.
                QMutexLocker lock(&m_mutex);
                m_bindings.append({session, id, properties.value(QStringLiteral("description")).toString(),
                    properties.value(QStringLiteral("preferred_trigger")).toString()});
            }
            shortcuts.endArray();
            answer(message, connection, qdbus_cast<QVariantMap>(arguments.at(3)), {});
        } else if (member == QLatin1String("Close")) {
            QMutexLocker lock(&m_mutex);
            // Close carries no session argument; the path it is called on says which session is
            // meant.
            m_closed.append(message.path());
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

    // Returns a copy made while the lock is held, so the caller can go through it while the
    // portal's thread keeps appending.
    QList<Binding> bindings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bindings;
    }

    QStringList closed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_closed;
    }

private:
    static QString senderPart(const QDBusMessage &message)
    {
        // Drops the leading colon of the unique bus name and replaces its dots, which an object
        // path can't contain: ":1.42" becomes "1_42".
        QString sender = message.service().mid(1);
        return sender.replace(u'.', u'_');
    }

    static void answer(const QDBusMessage &message, const QDBusConnection &connection, const QVariantMap &options,
        const QVariantMap &results)
    {
        // The client can work out this path before it calls, from its own bus name and the
        // handle_token it sends, and so subscribe in time.
        const QString request
            = QStringLiteral("%1/request/%2/%3")
                  .arg(kPath, senderPart(message), options.value(QStringLiteral("handle_token")).toString());
        QDBusMessage response
            = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), "Response");
        // Code 0 reports success; the results map follows it.
        response << 0u << results;
        connection.send(response);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    }

    mutable QMutex m_mutex;
    QList<Binding> m_bindings;
    QStringList m_closed;
};

// The fake portal on a connection of its own, answering from a thread of its own: the
// shortcut's availability probe blocks the test's thread while it waits for the answer.
class RunningFakePortal
{
public:
    // The order matters: the object is registered and its thread running before the service name
    // is claimed, so whoever sees the name on the bus gets an answer.
    RunningFakePortal()
    {
        QVERIFY(m_bus.isConnected());
        QVERIFY(m_bus.registerVirtualObject(kPath, &m_portal, QDBusConnection::SubPath));
        m_portal.moveToThread(&m_thread);
        m_thread.start();
        QVERIFY(m_bus.registerService(kService));
    }

    // Takes the portal off the bus first, then stops its thread and waits, because a QThread must
    // not be destroyed while running. Disconnecting by name lets the next test open a fresh
    // connection under the same name.
    ~RunningFakePortal()
    {
        m_bus.unregisterObject(kPath);
        m_bus.unregisterService(kService);
        QDBusConnection::disconnectFromBus(m_bus.name());
        m_thread.quit();
        m_thread.wait();
    }

    const FakePortal &portal() const { return m_portal; }

    // Sends what the desktop would when the keys are pressed. Session and id are free to choose,
    // so tests can also send activations that the shortcut has to ignore.
    void activate(const QString &session, const QString &id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
        QVERIFY(m_bus.send(signal));
    }

private:
    QThread m_thread;
    FakePortal m_portal;
    QDBusConnection m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
};

} // namespace

// Needs a session bus on which nobody owns the portal's name: one test expects it to be absent,
// and the others claim it for the fake.
class TestPortalGlobalShortcut : public QObject
{
    Q_OBJECT

    // Delivers every signal the portal sent so far: its answer to a call comes after them
    // on the same connection, and they are queued here before the call returns.
    static void settle()
    {
        QVERIFY(PortalGlobalShortcut::available());
        QCoreApplication::processEvents();
    }

private slots:
    // Modifiers come out in capitals and in a fixed order, with Meta as LOGO, and letters in lower
    // case. An empty text means the sequence can't be expressed as a trigger, as with more than
    // one key combination.
    void triggerText_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("default") << QKeySequence(QStringLiteral("Ctrl+Alt+V")) << QStringLiteral("CTRL+ALT+v");
        QTest::newRow("digit") << QKeySequence(QStringLiteral("Alt+5")) << QStringLiteral("ALT+5");
        QTest::newRow("function key, all modifiers")
            << QKeySequence(QStringLiteral("Ctrl+Alt+Shift+Meta+F12")) << QStringLiteral("CTRL+ALT+SHIFT+LOGO+F12");
        QTest::newRow("space") << QKeySequence(QStringLiteral("Ctrl+Space")) << QStringLiteral("CTRL+space");
        QTest::newRow("unnamed key") << QKeySequence(QStringLiteral("Ctrl+Left")) << QString();
        QTest::newRow("two keys") << QKeySequence(QStringLiteral("Ctrl+A, Ctrl+B")) << QString();
    }

    void triggerText()
    {
        QFETCH(QKeySequence, sequence);
        QFETCH(QString, trigger);
        QCOMPARE(PortalGlobalShortcut::triggerText(sequence), trigger);
    }

    // The bus is there, the portal is not (no desktop, or one without the portal).
    void withoutThePortalNothingIsClaimed()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(!PortalGlobalShortcut::available());
        PortalGlobalShortcut shortcut;
        QVERIFY(!shortcut.supported());
        QVERIFY(!shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+V"))));
    }

    void bindsThePopupAndReportsItsActivation()
    {
        RunningFakePortal running;
        QVERIFY(PortalGlobalShortcut::available());
        PortalGlobalShortcut shortcut;
        QSignalSpy activated(&shortcut, &GlobalShortcut::activated);
        QVERIFY(shortcut.supported());

        QVERIFY(shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+V"))));
        QTRY_COMPARE(running.portal().bindings().size(), 1);
        const Binding first = running.portal().bindings().at(0);
        QCOMPARE(first.id, QStringLiteral("popup"));
        QCOMPARE(first.trigger, QStringLiteral("CTRL+ALT+v"));
        QCOMPARE(first.description, QStringLiteral("Apri il popup di Velandra"));

        // Another shortcut of the session is not the popup's.
        running.activate(first.session, QStringLiteral("other"));
        // Sent after the foreign id on the same connection, so once this one is counted the other
        // has been delivered as well. A total of 1 shows that it was ignored.
        running.activate(first.session, QStringLiteral("popup"));
        QTRY_COMPARE(activated.size(), 1);
        // QTRY_COMPARE stops at the first match, so a surplus activation could still be on its
        // way; settle() brings it in before the count is checked again.
        settle();
        QCOMPARE(activated.size(), 1);

        // A new choice is bound in a new session; the old one is closed and stays silent.
        QVERIFY(shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P"))));
        QTRY_COMPARE(running.portal().bindings().size(), 2);
        const Binding second = running.portal().bindings().at(1);
        QCOMPARE(second.trigger, QStringLiteral("CTRL+ALT+p"));
        QVERIFY(second.session != first.session);
        QTRY_COMPARE(running.portal().closed(), QStringList {first.session});
        // The closed session goes first again: the count may rise only from 1 to 2, through the
        // second signal.
        running.activate(first.session, QStringLiteral("popup"));
        running.activate(second.session, QStringLiteral("popup"));
        QTRY_COMPARE(activated.size(), 2);
        settle();
        QCOMPARE(activated.size(), 2);
    }

    // A second choice made before the desktop answered the first: only it gets bound.
    void aQuickSecondChoiceBindsOnlyItself()
    {
        RunningFakePortal running;
        PortalGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+V"))));
        // No events are processed between the two calls, so the answer to the first choice is
        // still unhandled when the second one replaces it.
        QVERIFY(shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P"))));
        QTRY_COMPARE(running.portal().bindings().size(), 1);
        // The session made for the first choice must still be closed, though nothing was bound in
        // it.
        QTRY_COMPARE(running.portal().closed().size(), 1);
        settle();
        QCOMPARE(running.portal().bindings().size(), 1);
        QCOMPARE(running.portal().bindings().at(0).trigger, QStringLiteral("CTRL+ALT+p"));
        // Makes sure that the session given up is the abandoned one and not the one holding the
        // live binding.
        QVERIFY(running.portal().closed().at(0) != running.portal().bindings().at(0).session);
    }
};

QTEST_GUILESS_MAIN(TestPortalGlobalShortcut)
#include "tst_portal_global_shortcut.moc"
