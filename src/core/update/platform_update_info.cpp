/*
 * Reads one platform's release from the update manifest and decides whether it is worth offering.
 * fromManifestJson checks the structure only; evaluateManifest adds the version comparison, so a
 * malformed version passes the first and is dropped by the second.
 */
#include "core/update/platform_update_info.h"

#include "core/update/version_compare.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString stringOrEmpty(const QJsonObject &entry, const QString &key)
{
    // A missing key gives an undefined value, which is not a string and so ends up as an empty
    // text.
    const QJsonValue value = entry.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

// Chosen at build time. The `platform` parameters default to "windows" instead of this key, so a
// Linux caller has to pass it explicitly.
QString thisPlatformManifestKey()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

std::optional<PlatformUpdateInfo> PlatformUpdateInfo::fromManifestJson(const QString &manifest, const QString &platform)
{
    QStringView text(manifest);
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    // Qt's parser would skip a further mark on its own; JSON itself allows none.
    if (text.startsWith(QChar(0xFEFF)))
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue platformEntry = document.object().value(platform);
    if (!platformEntry.isObject())
        return std::nullopt;
    const QJsonObject entry = platformEntry.toObject();
    const QJsonValue version = entry.value(QStringLiteral("version"));
    const QJsonValue url = entry.value(QStringLiteral("url"));
    // Both are required, while a wrong type in an optional field only empties that field.
    if (!version.isString() || !url.isString())
        return std::nullopt;
    return PlatformUpdateInfo {version.toString(), url.toString(), stringOrEmpty(entry, QStringLiteral("notes")),
        stringOrEmpty(entry, QStringLiteral("sha256")), stringOrEmpty(entry, QStringLiteral("signature"))};
}

std::optional<PlatformUpdateInfo> evaluateManifest(
    const QString &manifest, const QString &runningVersion, const QString &platform)
{
    std::optional<PlatformUpdateInfo> entry = PlatformUpdateInfo::fromManifestJson(manifest, platform);
    // An unreadable version on either side compares as not newer, so the result is none.
    if (entry && isNewerVersion(entry->version, runningVersion))
        return entry;
    return std::nullopt;
}
