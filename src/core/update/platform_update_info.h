#pragma once

#include <QString>

#include <optional>

// The manifest key of the platform this build installs releases for: "windows" or "linux".
QString thisPlatformManifestKey();

// One platform's entry of the update manifest: the offered release.
struct PlatformUpdateInfo
{
    QString version; // as written, for example "2.1.0"
    QString url; // the release archive
    QString notes; // empty when the manifest has none
    // What the release was signed with (empty when the entry has none): the archive's
    // SHA-256 in hex and the Ed25519 signature of that digest in Base64. An entry without
    // them is still announced but never installed.
    QString sha256;
    QString signature;

    bool carriesSignature() const { return !sha256.isEmpty() && !signature.isEmpty(); }

    // The `platform` entry ("windows" unless told) of a manifest text, or none when the
    // text (after one leading U+FEFF) is not a JSON object whose entry is an object with
    // string "version" and "url". "notes", "sha256" and "signature" are taken only when
    // they are strings. Never throws.
    static std::optional<PlatformUpdateInfo> fromManifestJson(
        const QString &manifest, const QString &platform = QStringLiteral("windows"));

    friend bool operator==(const PlatformUpdateInfo &, const PlatformUpdateInfo &) = default;
};

// The manifest's entry when it parses and offers a version newer than `runningVersion`.
std::optional<PlatformUpdateInfo> evaluateManifest(
    const QString &manifest, const QString &runningVersion, const QString &platform = QStringLiteral("windows"));
