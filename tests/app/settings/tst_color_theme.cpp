#include "../support/signed_in_device.h"
#include "app/settings/color_theme_controller.h"
#include "app/state/theme_notifier.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// The user's stored theme and first-use flag, as the backend holds them.
QJsonObject storedPreferences(ServerAccount &account)
{
    const QJsonArray rows = runTask(account.client.rest().select(QStringLiteral("preferencies"),
        QStringLiteral("color,dark,first"), {{QStringLiteral("uid"), account.userId()}}));
    return rows.first().toObject();
}

} // namespace

class TestColorTheme : public QObject
{
    Q_OBJECT

private slots:
    // A new user (orange, dark, first use) previews the light swatch of the second accent
    // and confirms: that accent is stored with dark off, the first-use flag is cleared, the
    // notice shows, and the salt is reloaded so the session gate moves on.
    void firstUseConfirmStoresAndMovesOn()
    {
        SignedInDevice device;
        device.account.register_();
        ThemeNotifier theme(device.account.client);
        runTask(theme.reload());
        AppServices services = device.services();
        services.theme = &theme;
        QCOMPARE(storedPreferences(device.account).value(QStringLiteral("first")).toBool(), true);

        ColorThemeController chooser(services);
        chooser.setPrimaryColor(QStringLiteral("red"), false);
        QCOMPARE(theme.accentName(), QStringLiteral("red"));
        QCOMPARE(theme.darkMode(), false);
        QCOMPARE(storedPreferences(device.account).value(QStringLiteral("color")).toString(), QStringLiteral("orange"));

        QSignalSpy saltReloads(&device.salt, &SaltNotifier::changed);
        chooser.confirm();
        QVERIFY(chooser.saving());
        runTask(chooser.settled());
        QVERIFY(!chooser.saving());
        const QJsonObject stored = storedPreferences(device.account);
        QCOMPARE(stored.value(QStringLiteral("color")).toString(), QStringLiteral("red"));
        QCOMPARE(stored.value(QStringLiteral("dark")).toBool(), false);
        QCOMPARE(stored.value(QStringLiteral("first")).toBool(), false);
        QCOMPARE(device.notices.lastText(), QStringLiteral("Tema aggiornato con successo"));
        QTRY_VERIFY(saltReloads.size() > 0);
    }

    // From settings: "Conferma" at once stores the accent applied (blue), not the default;
    // a preview undone with the back arrow restores the theme the page opened with.
    void fromSettings()
    {
        SignedInDevice device;
        device.account.register_();
        ThemeNotifier theme(device.account.client);
        runTask(theme.save(QStringLiteral("blue"), true));
        AppServices services = device.services();
        services.theme = &theme;
        device.navigator.replaceAll(QStringLiteral("SettingsPage"));

        {
            device.navigator.push(QStringLiteral("ColorThemeChoosePage"));
            ColorThemeController chooser(services);
            chooser.setFromSettings(true);
            chooser.setPrimaryColor(QStringLiteral("red"), false);
            chooser.back();
            QCOMPARE(theme.accentName(), QStringLiteral("blue"));
            QCOMPARE(theme.darkMode(), true);
            QCOMPARE(device.navigator.depth(), 1);
        }
        {
            device.navigator.push(QStringLiteral("ColorThemeChoosePage"));
            ColorThemeController chooser(services);
            chooser.setFromSettings(true);
            chooser.confirm();
            runTask(chooser.settled());
            QCOMPARE(
                storedPreferences(device.account).value(QStringLiteral("color")).toString(), QStringLiteral("blue"));
            QCOMPARE(device.navigator.depth(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestColorTheme)
#include "tst_color_theme.moc"
