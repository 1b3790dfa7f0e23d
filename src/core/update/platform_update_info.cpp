#include "core/update/platform_update_info.h"

#include "core/update/version_compare.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<PlatformUpdateInfo> PlatformUpdateInfo::fromManifestJson(const QString &manifest)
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
    const QJsonValue windows = document.object().value(QStringLiteral("windows"));
    if (!windows.isObject())
        return std::nullopt;
    const QJsonObject entry = windows.toObject();
    const QJsonValue version = entry.value(QStringLiteral("version"));
    const QJsonValue url = entry.value(QStringLiteral("url"));
    if (!version.isString() || !url.isString())
        return std::nullopt;
    const QJsonValue notes = entry.value(QStringLiteral("notes"));
    return PlatformUpdateInfo {version.toString(), url.toString(), notes.isString() ? notes.toString() : QString()};
}

std::optional<PlatformUpdateInfo> evaluateManifest(const QString &manifest, const QString &runningVersion)
{
    std::optional<PlatformUpdateInfo> entry = PlatformUpdateInfo::fromManifestJson(manifest);
    if (entry && isNewerVersion(entry->version, runningVersion))
        return entry;
    return std::nullopt;
}
