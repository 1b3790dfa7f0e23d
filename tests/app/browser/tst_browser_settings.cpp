// Settings → "Browser": the paired browsers with "Revoca", and the host's registration with
// the browsers found in a home folder.
#include "../../support/wait_for.h"
#include "app/browser/browser_pairings.h"
#include "app/browser/browser_settings_controller.h"
#include "app/browser/native_messaging_install.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Each controller is given its home folder and program folder as arguments, so the first test can
// write manifests into temporary folders and leave the real home alone. AppServices holds a bare
// pointer to the BrowserPairings, which is why the pairings are declared before the controller:
// locals are destroyed in reverse order, so the pointer stays valid for the controller's whole
// life.
class TestBrowserSettings : public QObject
{
    Q_OBJECT

    QJsonObject manifestAt(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened and text that is not JSON both give an empty object, so a
        // manifest that was not written fails at the first comparison of one of its keys.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private slots:
    void writesManifestsForTheBrowsersFound()
    {
        QTemporaryDir home;
        // These two folders are all the temporary home has, and they are what makes Chromium and
        // Firefox count as found.
        QDir(home.path()).mkpath(QStringLiteral(".config/chromium"));
        QDir(home.path()).mkpath(QStringLiteral(".mozilla"));
        BrowserPairings pairings(createStorageService());
        AppServices services;
        services.browserPairings = &pairings;
        BrowserSettingsController controller(services, home.path(), QStringLiteral("/opt/velandra/bin"));

        controller.installHosts();
        QCOMPARE(controller.installMessage(), QStringLiteral("Velandra è pronto per Chromium, Firefox."));
        const QJsonObject chromium = manifestAt(
            home.filePath(QStringLiteral(".config/chromium/NativeMessagingHosts/velandra_browser_host.json")));
        QCOMPARE(chromium.value(QStringLiteral("name")).toString(), QStringLiteral("velandra_browser_host"));
        QCOMPARE(chromium.value(QStringLiteral("path")).toString(),
            QStringLiteral("/opt/velandra/bin/velandra-browser-host"));
        QCOMPARE(chromium.value(QStringLiteral("type")).toString(), QStringLiteral("stdio"));
        QCOMPARE(chromium.value(QStringLiteral("allowed_origins")).toArray(),
            QJsonArray {nativemessaging::chromiumExtensionOrigin});
        // Chromium lists who may connect under allowed_origins, Firefox under allowed_extensions;
        // the key of one must not end up in the manifest of the other.
        QVERIFY(!chromium.contains(QStringLiteral("allowed_extensions")));
        const QJsonObject firefox
            = manifestAt(home.filePath(QStringLiteral(".mozilla/native-messaging-hosts/velandra_browser_host.json")));
        QCOMPARE(firefox.value(QStringLiteral("allowed_extensions")).toArray(),
            QJsonArray {nativemessaging::firefoxExtensionId});
        // A browser that is not there gets nothing.
        QVERIFY(!QDir(home.filePath(QStringLiteral(".config/google-chrome"))).exists());
        // The extension's id in the manifest is the one its key gives.
        QFile extensionManifest(QStringLiteral(VELANDRA_EXTENSION_DIR "/manifest.json"));
        // Firefox matches allowed_extensions against the extension's own id, so the constant and
        // the gecko id in the extension's manifest have to change together.
        QVERIFY(extensionManifest.open(QIODevice::ReadOnly));
        const QJsonObject extension = QJsonDocument::fromJson(extensionManifest.readAll()).object();
        QCOMPARE(extension.value(QStringLiteral("browser_specific_settings"))
                     .toObject()
                     .value(QStringLiteral("gecko"))
                     .toObject()
                     .value(QStringLiteral("id"))
                     .toString(),
            nativemessaging::firefoxExtensionId);

        // Installed from the Linux package, the host is in libexec and the extension with
        // the shared files.
        QTemporaryDir installed;
        for (const char *folder : {"usr/bin", "usr/libexec/velandra", "usr/share/velandra/browser-extension"})
            QDir(installed.path()).mkpath(QString::fromLatin1(folder));
        // Opening for writing creates the file, and an empty one is enough: the lookup that starts
        // from usr/bin has to find it in the neighbouring libexec folder.
        QFile host(installed.filePath(QStringLiteral("usr/libexec/velandra/velandra-browser-host")));
        QVERIFY(host.open(QIODevice::WriteOnly));
        host.close();
        // The home is the same as before, so this registration has to replace the manifests
        // already there: the path goes from /opt/velandra/bin to the libexec file.
        BrowserSettingsController packaged(services, home.path(), installed.filePath(QStringLiteral("usr/bin")));
        packaged.installHosts();
        QCOMPARE(manifestAt(home.filePath(QStringLiteral(".mozilla/native-messaging-hosts/velandra_browser_host.json")))
                     .value(QStringLiteral("path"))
                     .toString(),
            host.fileName());
        QCOMPARE(
            packaged.extensionFolder(), installed.filePath(QStringLiteral("usr/share/velandra/browser-extension")));
        // After the registration the row still says where the extension is.
        QCOMPARE(packaged.installLine(),
            QStringLiteral("Velandra è pronto per Chromium, Firefox. Poi carica l'estensione dalla cartella ")
                + packaged.extensionFolder());

        // With no browser folder in the home, the message says that none was found instead of
        // naming those that are ready.
        QTemporaryDir empty;
        BrowserSettingsController nothing(services, empty.path(), QStringLiteral("/opt/velandra/bin"));
        nothing.installHosts();
        QVERIFY(nothing.installMessage().startsWith(QStringLiteral("Nessun browser trovato")));
    }

    void listsPairedBrowsersAndRevokes()
    {
        BrowserPairings pairings(createStorageService());
        runTask(pairings.load());
        AppServices services;
        services.browserPairings = &pairings;
        BrowserSettingsController controller(services, QDir::homePath(), QStringLiteral("/opt/velandra/bin"));
        // The final {} leaves the last member at its default, and the row reads "Mai usato" until
        // touch() gives b1 a time.
        PairedBrowser browser {QStringLiteral("b1"), QStringLiteral("Firefox"), QByteArray(32, 'k'),
            QByteArray(32, 's'), QDateTime::currentDateTimeUtc(), {}};
        runTask(pairings.add(browser));
        QCOMPARE(controller.browsers().size(), 1);
        const QVariantMap row = controller.browsers().first().toMap();
        QCOMPARE(row.value(QStringLiteral("name")).toString(), QStringLiteral("Firefox"));
        QCOMPARE(row.value(QStringLiteral("lastUsed")).toString(), QStringLiteral("Mai usato"));
        pairings.touch(QStringLiteral("b1"), QDateTime(QDate(2027, 1, 4), QTime(10, 20), Qt::UTC));
        // The comparison stops at the date, so it does not depend on how the hour is written.
        // 10:20 UTC is still 4 January in zones from UTC-10 (00:20) to UTC+13 (23:20).
        QVERIFY(controller.browsers()
                    .first()
                    .toMap()
                    .value(QStringLiteral("lastUsed"))
                    .toString()
                    .startsWith(QStringLiteral("Ultimo uso: 4 gen 2027")));

        controller.revoke(QStringLiteral("b1"));
        // The list is polled while the event loop runs, because the revocation may finish after
        // revoke() has returned.
        QTRY_VERIFY(controller.browsers().isEmpty());
        // A second object, loaded from scratch, must be empty too, so the check does not rest on
        // the list the first one holds in memory.
        BrowserPairings reloaded(createStorageService());
        runTask(reloaded.load());
        QVERIFY(reloaded.browsers().isEmpty());
    }
};

// No GUI is needed, but the application object is, for the event loop that QTRY_VERIFY runs. The
// moc file is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestBrowserSettings)
#include "tst_browser_settings.moc"
