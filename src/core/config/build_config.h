#pragma once

#include <QProcessEnvironment>
#include <QString>

// The settings of the build: where the backend and the other outside services are.
// Each value is compiled in from the CMake cache and can be overridden at run time by
// the environment variable of the same name (VELANDRA_BACKEND_URL, ...).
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

    // The values compiled into this build, before any override.
    static BuildConfig compiledDefaults();
    // The compiled values with every non-empty variable of `env` applied on top.
    static BuildConfig fromEnvironment(const QProcessEnvironment &env);
    // The process-wide configuration, read from the process environment once.
    static const BuildConfig &instance();
};
