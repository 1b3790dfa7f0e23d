/*
 * Works out which of a fixed table of browsers this user has and registers the host with each of
 * them. install() drives the work: it walks the targets from foundTargets(), creates the folder,
 * writes the bytes from manifest() and, on Windows, points a registry key at the file. Both
 * platform branches take their locations from the one table.
 */
#include "native_messaging_install.h"

#include "platform/owner_only_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

namespace nativemessaging {

namespace {

struct Browser
{
    const char *name;
    // Decides which allow-list key the manifest carries and, on Windows, which of the two shared
    // files is used.
    bool firefox;
    const char *linuxProfile; // under the home folder
    const char *linuxHosts; // the manifests' folder, under the home folder
    const char *windowsKey; // under HKEY_CURRENT_USER\Software
};

constexpr Browser browsers[] = {
    {"Chromium", false, ".config/chromium", ".config/chromium/NativeMessagingHosts", "Chromium"},
    {"Chrome", false, ".config/google-chrome", ".config/google-chrome/NativeMessagingHosts", "Google\\Chrome"},
    {"Brave", false, ".config/BraveSoftware/Brave-Browser", ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts",
        "BraveSoftware\\Brave-Browser"},
    {"Edge", false, ".config/microsoft-edge", ".config/microsoft-edge/NativeMessagingHosts", "Microsoft\\Edge"},
    {"Firefox", true, ".mozilla", ".mozilla/native-messaging-hosts", "Mozilla"},
};

} // namespace

QList<Target> foundTargets(const QString &home)
{
    QList<Target> found;
    for (const Browser &browser : browsers) {
        Target target;
        target.browser = QString::fromLatin1(browser.name);
        target.firefox = browser.firefox;
#ifdef Q_OS_WIN
        Q_UNUSED(home)
        const QString software
            = QStringLiteral("HKEY_CURRENT_USER\\Software\\") + QString::fromLatin1(browser.windowsKey);
        // A registry key that is missing or has no subkeys counts as a browser that is not
        // installed.
        if (QSettings(software, QSettings::NativeFormat).childGroups().isEmpty())
            continue;
        // One manifest per kind, kept with the app's data; the key points at it.
        target.manifestPath = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + (browser.firefox ? QStringLiteral("/firefox-host.json") : QStringLiteral("/chromium-host.json"));
        // The Chromium-based targets share one manifestPath here and differ only in this key, so
        // install() writes the same file once for each of them.
        target.registryKey = software + QStringLiteral("\\NativeMessagingHosts\\") + hostName;
#else
        // Skipping browsers without a profile folder also keeps install() from creating a profile
        // tree for a browser the user does not have.
        if (!QFileInfo(home + QLatin1Char('/') + QString::fromLatin1(browser.linuxProfile)).isDir())
            continue;
        target.manifestPath = home + QLatin1Char('/') + QString::fromLatin1(browser.linuxHosts) + QLatin1Char('/')
            + hostName + QStringLiteral(".json");
#endif
        found.append(target);
    }
    return found;
}

QByteArray manifest(const QString &hostPath, bool firefox)
{
    QJsonObject object {
        {QStringLiteral("name"), hostName},
        {QStringLiteral("description"), QStringLiteral("Velandra")},
        {QStringLiteral("path"), QDir::toNativeSeparators(hostPath)},
        {QStringLiteral("type"), QStringLiteral("stdio")},
    };
    // Firefox identifies the permitted extension by its id, Chromium-based browsers by its origin
    // URL, so each kind needs its own key.
    if (firefox)
        object.insert(QStringLiteral("allowed_extensions"), QJsonArray {firefoxExtensionId});
    else
        object.insert(QStringLiteral("allowed_origins"), QJsonArray {chromiumExtensionOrigin});
    return QJsonDocument(object).toJson();
}

// Stops at the first failure: the browsers handled before it stay registered, and the caller gets
// the exception instead of the list of names.
QStringList install(const QString &home, const QString &hostPath)
{
    QStringList installed;
    for (const Target &target : foundTargets(home)) {
        if (!QDir().mkpath(QFileInfo(target.manifestPath).absolutePath()))
            throw std::runtime_error("Impossibile creare la cartella per il browser " + target.browser.toStdString());
        writeOwnerOnlyFile(target.manifestPath, manifest(hostPath, target.firefox));
        // Set only after the file is written, so a failed write adds no key for it. Targets found
        // on Linux have an empty registryKey and skip this.
        if (!target.registryKey.isEmpty()) {
            QSettings key(target.registryKey, QSettings::NativeFormat);
            // QSettings maps the name "Default" to the key's unnamed default value, where the
            // browser looks for the manifest's path.
            key.setValue(QStringLiteral("Default"), QDir::toNativeSeparators(target.manifestPath));
        }
        installed.append(target.browser);
    }
    return installed;
}

} // namespace nativemessaging
