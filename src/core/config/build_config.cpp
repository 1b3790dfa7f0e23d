/*
 * Builds the configuration in layers, each written over the one before: compiled values, then the
 * settings file, then the environment. Both override layers go through one table pairing a
 * variable's name with a member, so a setting absent from the table can be changed by neither. The
 * file's text is first turned into a QProcessEnvironment, which lets the same loop serve both.
 */
#include "core/config/build_config.h"

#include "build_config_defaults.h"

#include <QFile>
#include <QStandardPaths>

BuildConfig BuildConfig::compiledDefaults()
{
    namespace d = build_config_defaults;
    // Filled by position, so the order must follow the member order in the header: two swapped
    // strings would still compile.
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
        d::updateCheckAtStart,
    };
}

namespace {
struct Override
{
    const char *variable;
    QString BuildConfig::*field;
};

// Holds QString members only, which keeps the bool updateCheckAtStart out.
const Override kOverrides[] = {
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

void applyEnvironment(BuildConfig &config, const QProcessEnvironment &env)
{
    for (const Override &o : kOverrides) {
        const QString value = env.value(QString::fromLatin1(o.variable));
        // Empty counts as unset: an override can replace a value but not blank it.
        if (!value.isEmpty())
            config.*o.field = value;
    }
}

// NAME=value lines; blank lines and lines starting with '#' are skipped, as is anything
// that is not one of the settings' names. Values are taken as written, spaces trimmed.
void applySettingsFile(BuildConfig &config, const QByteArray &text)
{
    QProcessEnvironment settings;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals is -1 without a '=' and 0 without a name.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        // Only the first '=' splits, so a value may contain more, as Base64 padding does: "A=b=="
        // gives "b==". A repeated name keeps its last value.
        settings.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    applyEnvironment(config, settings);
}
} // namespace

BuildConfig BuildConfig::fromEnvironment(const QProcessEnvironment &env)
{
    BuildConfig config = compiledDefaults();
    applyEnvironment(config, env);
    return config;
}

BuildConfig BuildConfig::fromSources(const QProcessEnvironment &env, const QByteArray &settingsFile)
{
    BuildConfig config = compiledDefaults();
    // Before the environment, so that a variable set in both places keeps the environment's value.
    applySettingsFile(config, settingsFile);
    applyEnvironment(config, env);
    return config;
}

QString BuildConfig::userSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/velandra/backend.conf");
}

const BuildConfig &BuildConfig::instance()
{
    // Initialised once, at the first call, even with several threads; later changes to the file or
    // environment go unseen until a restart.
    static const BuildConfig config = [] {
        QFile file(userSettingsFile());
        // Missing, unreadable or absurdly large: as if there were none.
        const bool usable = file.open(QIODevice::ReadOnly) && file.size() <= 64 * 1024;
        return fromSources(QProcessEnvironment::systemEnvironment(), usable ? file.readAll() : QByteArray());
    }();
    return config;
}
