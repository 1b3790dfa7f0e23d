#pragma once

#include <QString>

#include <optional>

// The Windows entry of the update manifest: the offered release.
struct PlatformUpdateInfo
{
    QString version; // as written, for example "2.1.0"
    QString url; // the release archive
    QString notes; // empty when the manifest has none

    // The "windows" entry of a manifest text, or none when the text (after one leading
    // U+FEFF) is not a JSON object whose "windows" is an object with string "version" and
    // "url". "notes" is taken only when it is a string. Never throws.
    static std::optional<PlatformUpdateInfo> fromManifestJson(const QString &manifest);

    friend bool operator==(const PlatformUpdateInfo &, const PlatformUpdateInfo &) = default;
};

// The manifest's entry when it parses and offers a version newer than `runningVersion`.
std::optional<PlatformUpdateInfo> evaluateManifest(const QString &manifest, const QString &runningVersion);
