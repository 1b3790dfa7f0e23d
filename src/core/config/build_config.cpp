/*
 * Builds the settings in two layers: the compiled values first, then the environment variables
 * that replace them one by one. fromEnvironment walks a table pairing variables with members, and
 * instance keeps the result for the process's own environment.
 */
#include "core/config/build_config.h"

#include "build_config_defaults.h"

BuildConfig BuildConfig::compiledDefaults()
{
    namespace d = build_config_defaults;
    // The values are matched to members by position, so this order must follow the declaration in
    // the header; with every member a QString, two swapped lines would still compile.
    return BuildConfig {
        QString::fromUtf8(d::backendUrl),
        QString::fromUtf8(d::publishableKey),
        QString::fromUtf8(d::updateManifestUrl),
        QString::fromUtf8(d::updatePublicKey),
        QString::fromUtf8(d::pwnedRangeUrl),
        QString::fromUtf8(d::faviconUrl),
        QString::fromUtf8(d::donationPaypalUrl),
        QString::fromUtf8(d::donationKofiUrl),
        QString::fromUtf8(d::donationBuyMeACoffeeUrl),
    };
}

BuildConfig BuildConfig::fromEnvironment(const QProcessEnvironment &env)
{
    BuildConfig config = compiledDefaults();
    const struct
    {
        const char *variable;
        // A pointer to member lets one loop assign whichever setting the row names.
        QString BuildConfig::*field;
    } overrides[] = {
        {"VELANDRA_BACKEND_URL", &BuildConfig::backendUrl},
        {"VELANDRA_PUBLISHABLE_KEY", &BuildConfig::publishableKey},
        {"VELANDRA_UPDATE_MANIFEST_URL", &BuildConfig::updateManifestUrl},
        {"VELANDRA_UPDATE_PUBLIC_KEY", &BuildConfig::updatePublicKey},
        {"VELANDRA_PWNED_RANGE_URL", &BuildConfig::pwnedRangeUrl},
        {"VELANDRA_FAVICON_URL", &BuildConfig::faviconUrl},
        {"VELANDRA_DONATION_PAYPAL_URL", &BuildConfig::donationPaypalUrl},
        {"VELANDRA_DONATION_KOFI_URL", &BuildConfig::donationKofiUrl},
        {"VELANDRA_DONATION_BMC_URL", &BuildConfig::donationBuyMeACoffeeUrl},
    };
    for (const auto &o : overrides) {
        const QString value = env.value(QString::fromLatin1(o.variable));
        // An unset variable and one set to nothing both read as empty, so the environment cannot
        // blank a compiled value.
        if (!value.isEmpty())
            config.*o.field = value;
    }
    return config;
}

const BuildConfig &BuildConfig::instance()
{
    // Built at the first call, and once even when threads race; later changes to the environment
    // are not seen.
    static const BuildConfig config = fromEnvironment(QProcessEnvironment::systemEnvironment());
    return config;
}
