/*
 * Checks where BuildConfig takes its settings from and which source wins when several name the
 * same one. The tests start from an empty QProcessEnvironment rather than the machine's own, and
 * add just the variables they are about. A table pairs variable names with fields, which lets one
 * loop try them all, while the settings file is passed in as bytes and needs no disk.
 */
#include "core/config/build_config.h"

#include <QTest>

namespace {
// Ties a variable to the field it sets through a pointer to member, so that config.*field reads
// whichever setting the row names.
struct SettingCase
{
    const char *variable;
    QString BuildConfig::*field;
};

// A new setting needs a row here; without one, the override test neither sets it nor notices it
// changing.
const SettingCase kSettings[] = {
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
} // namespace

class TestBuildConfig : public QObject
{
    Q_OBJECT

private slots:
    // Each variable overrides exactly its own setting and leaves the others compiled in.
    void eachVariableOverridesOnlyItsSetting()
    {
        const BuildConfig defaults = BuildConfig::compiledDefaults();
        for (const SettingCase &setting : kSettings) {
            QProcessEnvironment env;
            // The variable's name is part of the value, so each setting gets a different one and a
            // value stored in the wrong field is seen.
            const QString value = QStringLiteral("https://override.example/%1").arg(QLatin1String(setting.variable));
            env.insert(QString::fromLatin1(setting.variable), value);
            const BuildConfig config = BuildConfig::fromEnvironment(env);
            for (const SettingCase &other : kSettings) {
                // Both loops go over kSettings by reference, so equal addresses mean the same row;
                // copies would have addresses of their own and not match. Nine rows make 81
                // comparisons.
                const QString expected = &other == &setting ? value : defaults.*other.field;
                QCOMPARE(config.*other.field, expected);
            }
        }
    }

    void emptyVariableKeepsTheCompiledValue()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("VELANDRA_BACKEND_URL"), QString());
        QCOMPARE(BuildConfig::fromEnvironment(env).backendUrl, BuildConfig::compiledDefaults().backendUrl);
    }

    // The user's file comes between the compiled values and the environment; what it cannot
    // say (unknown names, comments, lines without a name) changes nothing.
    void settingsFileSitsBetweenTheBuildAndTheEnvironment()
    {
        const QByteArray file = "# my server\r\n"
                                "VELANDRA_BACKEND_URL = https://vault.example.org\r\n"
                                "VELANDRA_PUBLISHABLE_KEY=sb_publishable_from_file\n"
                                "=no name\n"
                                "VELANDRA_NOT_A_SETTING=ignored\n"
                                "just words\n";
        const BuildConfig defaults = BuildConfig::compiledDefaults();

        const BuildConfig fromFile = BuildConfig::fromSources(QProcessEnvironment(), file);
        // The blanks around = and the carriage return of the CRLF ending must be gone from the
        // value.
        QCOMPARE(fromFile.backendUrl, QStringLiteral("https://vault.example.org"));
        QCOMPARE(fromFile.publishableKey, QStringLiteral("sb_publishable_from_file"));
        QCOMPARE(fromFile.pwnedRangeUrl, defaults.pwnedRangeUrl);

        QProcessEnvironment env;
        env.insert(QStringLiteral("VELANDRA_PUBLISHABLE_KEY"), QStringLiteral("from_env"));
        const BuildConfig both = BuildConfig::fromSources(env, file);
        QCOMPARE(both.backendUrl, QStringLiteral("https://vault.example.org"));
        QCOMPARE(both.publishableKey, QStringLiteral("from_env"));

        QCOMPARE(BuildConfig::fromSources(QProcessEnvironment(), QByteArray()).backendUrl, defaults.backendUrl);
    }

    void compiledBackendDefaultsToTheLocalServer()
    {
        // The address is pinned as a literal, so a change of the compiled default has to be made
        // here too.
        QCOMPARE(BuildConfig::compiledDefaults().backendUrl, QStringLiteral("http://127.0.0.1:54321"));
    }
};

QTEST_GUILESS_MAIN(TestBuildConfig)
#include "tst_build_config.moc"
