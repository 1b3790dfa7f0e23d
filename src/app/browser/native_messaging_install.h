#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Registers velandra-browser-host with the browsers found for this user, so that the
// extension can start it: a manifest per browser, in the browser's per-user folder on
// Linux, behind an HKCU key on Windows. Only the Velandra extension may start the host.
namespace nativemessaging {

inline const QString hostName = QStringLiteral("velandra_browser_host");
inline const QString chromiumExtensionOrigin = QStringLiteral("chrome-extension://lkoimpidfjapjakeoedeambegcaeefih/");
inline const QString firefoxExtensionId = QStringLiteral("browser@velandra.app");

struct Target
{
    QString browser; // "Chromium", "Firefox", ...
    bool firefox = false;
    QString manifestPath;
    QString registryKey; // Windows only: HKCU\...\NativeMessagingHosts\velandra_browser_host
};

// The browsers installed for this user (their profile folder or registry key exists).
QList<Target> foundTargets(const QString &home);

QByteArray manifest(const QString &hostPath, bool firefox);

// Writes every found browser's manifest; the names of those written. Throws
// std::runtime_error with an Italian message when one cannot be written.
QStringList install(const QString &home, const QString &hostPath);

} // namespace nativemessaging
