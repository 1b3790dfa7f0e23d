#pragma once

#include <QProcessEnvironment>
#include <QString>

// The settings of the build: where the backend and the other outside services are.
// Each value is compiled in from the CMake cache and can be overridden at run time, first
// by the user's settings file (userSettingsFile(): lines such as
// VELANDRA_BACKEND_URL=https://vault.example.org, the variables' own names), then by the
// environment variable of the same name. An installed package is pointed at a server so.
struct BuildConfig
{
    QString backendUrl;
    QString publishableKey;
    QString updateManifestUrl;
    QString updatePublicKey; // Ed25519, raw 32 bytes in Base64: the key releases are signed with
    QString pwnedRangeUrl;
    QString faviconUrl;
    QString donationPaypalUrl;
    QString donationKofiUrl;
    QString donationBuyMeACoffeeUrl;
    // Whether the application looks for a newer release at each start until the user
    // chooses (off in distribution packages). Not overridden by the environment.
    bool updateCheckAtStart = true;

    // The values compiled into this build, before any override.
    static BuildConfig compiledDefaults();
    // The compiled values with every non-empty variable of `env` applied on top.
    static BuildConfig fromEnvironment(const QProcessEnvironment &env);
    // The compiled values, then the settings file's text, then `env`.
    static BuildConfig fromSources(const QProcessEnvironment &env, const QByteArray &settingsFile);
    // ~/.config/velandra/backend.conf (XDG_CONFIG_HOME honoured; on Windows under
    // %LOCALAPPDATA%), shared by the application and velandra-cli.
    static QString userSettingsFile();
    // The process-wide configuration, read from the settings file and the process
    // environment once.
    static const BuildConfig &instance();
};
