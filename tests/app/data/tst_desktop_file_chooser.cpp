/*
 * Plays both the desktop portal and the chooser's caller in one process. Each data row claims the
 * portal's bus name, gives the fake a scripted answer, opens the chooser and waits until it hands
 * over a file, cancels or opens itself; then the request the fake recorded is compared with what
 * should have been asked. Script and record are shared between test and handler under one mutex.
 * The script must be set before the chooser opens, and the record read only after an outcome has
 * arrived.
 */
#include "app/data/file_chooser_controller.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// What the chooser asked the portal for.
struct Asked
{
    QString method;
    QString title;
    QString currentName;
    QString filterName;
    QStringList patterns;
};

// The desktop's FileChooser portal on a private session bus: answers OpenFile/SaveFile
// with the response and file it is given, the Response signal going out before the reply
// as a real portal may send it; `refuse` answers the call itself with an error.
class FakeFileChooserPortal : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }

    void answerWith(uint response, const QString &uri, bool refuse)
    {
        QMutexLocker lock(&m_mutex);
        m_response = response;
        m_uri = uri;
        m_refuse = refuse;
    }

    // Returns a copy made under the lock, so the test can compare fields while the handler is free
    // to run.
    Asked asked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked;
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("OpenFile") && message.member() != QLatin1String("SaveFile"))
            return false;
        QMutexLocker lock(&m_mutex);
        // The portal's call carries parent window, title and options in that order, hence the
        // indexes 1 and 2; the options arrive as a D-Bus map that has to be demarshalled first.
        const QVariantList arguments = message.arguments();
        const auto options = qdbus_cast<QVariantMap>(arguments.at(2));
        // Replaces the whole record, with filter name and patterns emptied, because readFilters
        // appends and would otherwise add to the patterns of the row before. It comes before the
        // refusal, so a refused call can still be inspected.
        m_asked = {message.member(), arguments.at(1).toString(),
            options.value(QStringLiteral("current_name")).toString(), {}, {}};
        readFilters(options.value(QStringLiteral("filters")).value<QDBusArgument>());
        if (m_refuse) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"), "no"));
            return true;
        }
        // The request path is built from the caller's unique name and its token, so the caller can
        // work it out before calling: sender :1.42 with token t ends in request/1_42/t. Since the
        // signal leaves first, a chooser that subscribed only on reading the reply would miss it.
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString request = QStringLiteral("%1/request/%2/%3")
                                    .arg(kPath, sender, options.value(QStringLiteral("handle_token")).toString());
        QDBusMessage response
            = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), "Response");
        QVariantMap results;
        if (!m_uri.isEmpty())
            results.insert(QStringLiteral("uris"), QStringList {m_uri});
        response << m_response << results;
        connection.send(response);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        return true;
    }

private:
    // Walks a D-Bus array of filters, each a name with an array of (kind, pattern) pairs; kind has
    // to be read to reach the pattern. With several filters the last name stays while the patterns
    // add up. One filter "File CSV, JSON" with *.csv and *.json gives that name and two patterns.
    void readFilters(const QDBusArgument &filters)
    {
        filters.beginArray();
        while (!filters.atEnd()) {
            filters.beginStructure();
            filters >> m_asked.filterName;
            filters.beginArray();
            while (!filters.atEnd()) {
                uint kind = 0;
                QString pattern;
                filters.beginStructure();
                filters >> kind >> pattern;
                filters.endStructure();
                m_asked.patterns.append(pattern);
            }
            filters.endArray();
            filters.endStructure();
        }
        filters.endArray();
    }

    mutable QMutex m_mutex;
    uint m_response = 0;
    QString m_uri;
    bool m_refuse = false;
    Asked m_asked;
};

} // namespace

// The import and export chooser where the desktop has its portal dialog, against a fake
// portal on the test's own session bus: what the portal answers reaches the caller, and
// the application's own chooser opens when the portal is not there or cannot help.
class TestDesktopFileChooser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QDBusConnection m_portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fakePortal");
    FakeFileChooserPortal m_portal;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_portalBus.isConnected());
        // SubPath serves the paths below kPath too. The object is in place from here on, but the
        // service name is claimed only row by row.
        QVERIFY(m_portalBus.registerVirtualObject(kPath, &m_portal, QDBusConnection::SubPath));
    }

    void withoutThePortalTheOwnChooserOpens()
    {
        // Guards the premise: with a portal on this bus the case would prove nothing about its
        // absence.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        FileChooserController chooser;
        chooser.openToSave({QStringLiteral("vbackup")}, QStringLiteral("velandra-backup.vbackup"));
        QVERIFY(chooser.active());
        QCOMPARE(chooser.fileName(), QStringLiteral("velandra-backup.vbackup"));
    }

    // `chosen`: the file the caller gets (relative to the folder); `own`: whether the
    // application's own chooser opens instead.
    void thePortalsAnswerReachesTheCaller_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<uint>("response");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("own");
        // Response codes follow the portal protocol: 0 success, 1 cancelled by the user, 2 ended
        // otherwise. So 1 is passed on as a cancellation, while 2 and a refused call open the own
        // chooser.
        QTest::newRow("open returns a file") << false << 0u << "anna.csv" << false << "anna.csv" << false;
        QTest::newRow("save, a new name without extension") << true << 0u << "b1" << false << "b1.vbackup" << false;
        QTest::newRow("save, a name the portal confirmed")
            << true << 0u << "old.vbackup" << false << "old.vbackup" << false;
        QTest::newRow("cancelled") << false << 1u << QString() << false << QString() << false;
        QTest::newRow("the portal answers an error") << true << 2u << QString() << false << QString() << true;
        QTest::newRow("the call is refused") << false << 0u << QString() << true << QString() << true;
    }

    void thePortalsAnswerReachesTheCaller()
    {
        QFETCH(bool, saving);
        QFETCH(uint, response);
        QFETCH(QString, file);
        QFETCH(bool, refuse);
        QFETCH(QString, chosen);
        QFETCH(bool, own);
        QVERIFY(m_portalBus.registerService(kService));
        // Releases the name even when a failed check returns early, so the next row can claim it
        // afresh.
        const auto unregister = qScopeGuard([this] { m_portalBus.unregisterService(kService); });
        m_portal.answerWith(
            response, file.isEmpty() ? QString() : QUrl::fromLocalFile(m_dir.filePath(file)).toString(), refuse);

        FileChooserController chooser;
        chooser.setFolder(m_dir.path());
        QSignalSpy handed(&chooser, &FileChooserController::chosen);
        QSignalSpy cancelled(&chooser, &FileChooserController::cancelled);
        if (saving)
            chooser.openToSave({QStringLiteral("vbackup")}, QStringLiteral("velandra-backup.vbackup"));
        else
            chooser.openToRead({QStringLiteral("csv"), QStringLiteral("json")});
        // The portal answers asynchronously: nothing is open yet, and the wait below spins the
        // event loop until one of the three outcomes shows.
        QVERIFY(!chooser.active());
        QTRY_VERIFY(!handed.isEmpty() || !cancelled.isEmpty() || chooser.active());

        const Asked asked = m_portal.asked();
        QCOMPARE(asked.method, saving ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
        QCOMPARE(asked.title, saving ? QStringLiteral("Salva come") : QStringLiteral("Scegli il file da importare"));
        QCOMPARE(asked.currentName, saving ? QStringLiteral("velandra-backup.vbackup") : QString());
        QCOMPARE(asked.filterName, saving ? QStringLiteral("File VBACKUP") : QStringLiteral("File CSV, JSON"));
        const QStringList patterns = saving ? QStringList {"*.vbackup"} : QStringList {"*.csv", "*.json"};
        QCOMPARE(asked.patterns, patterns);

        QCOMPARE(chooser.active(), own);
        if (own)
            QCOMPARE(chooser.fileName(), saving ? QStringLiteral("velandra-backup.vbackup") : QString());
        // Exactly one outcome per row: b1 gives handed 1 and cancelled 0, the cancelled row 0 and
        // 1, an error 0 and 0 with the own chooser active.
        QCOMPARE(cancelled.size(), !own && chosen.isEmpty() ? 1 : 0);
        QCOMPARE(handed.size(), chosen.isEmpty() ? 0 : 1);
        if (!chosen.isEmpty())
            QCOMPARE(handed.constFirst().constFirst().toUrl().toLocalFile(), m_dir.filePath(chosen));
    }
};

QTEST_GUILESS_MAIN(TestDesktopFileChooser)
#include "tst_desktop_file_chooser.moc"
