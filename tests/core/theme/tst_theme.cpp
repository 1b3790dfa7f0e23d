/*
 * Checks the colour side of the theme: finding an accent by name, building the light and dark
 * themes from it, turning hues, blending two decors and judging whether a background is light.
 * Colours are 32-bit values with alpha in the top byte, so expected ones are written as hex
 * literals. Fixed palette entries must match exactly, while computed channels and hues are mostly
 * given a small tolerance for rounding.
 */
#include "core/theme/accents.h"
#include "core/theme/color_utils.h"
#include "core/theme/colors.h"

#include <QTest>

#include <cmath>

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    // The name is neither trimmed nor folded to one case, so "Blue" and " red" miss just as an
    // unknown name does.
    void accentByNameMatchesExactlyOrFallsBackToOrange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "blue"
                               << "blue";
        QTest::newRow("last of the list") << "green"
                                          << "green";
        QTest::newRow("other case") << "Blue"
                                    << "orange";
        QTest::newRow("empty") << ""
                               << "orange";
        QTest::newRow("unknown") << "teal"
                                 << "orange";
        QTest::newRow("padded") << " red"
                                << "orange";
    }
    void accentByNameMatchesExactlyOrFallsBackToOrange()
    {
        QFETCH(QString, name);
        QTEST(accentByName(name).name, "expected");
    }

    void themesTakeThePrimaryOfTheirBrightnessAndAuroraFromTheDarkOne()
    {
        const AppTheme light = buildLightTheme(QStringLiteral("green"));
        QCOMPARE(light.colors.primary, Argb(0xFF0F7A3E));
        QCOMPARE(light.colors.surface, Argb(0xFFF5F5F5));
        QCOMPARE(light.colors.onSurface, Argb(0xFF212121));
        // This is the dark theme's primary, not the light one checked above, so in the light theme
        // the two colours differ.
        QCOMPARE(light.decor.auroraColor, Argb(0xFF22994F));
        QCOMPARE(light.colors.error, Argb(0xFFC62828));

        const AppTheme dark = buildDarkTheme(QStringLiteral("green"));
        QCOMPARE(dark.colors.primary, Argb(0xFF22994F));
        QCOMPARE(dark.colors.surface, Argb(0xFF212121));
        QCOMPARE(dark.decor.auroraColor, Argb(0xFF22994F));
        QCOMPARE(dark.decor.backgroundBase, Argb(0xFF08090D));
        QCOMPARE(dark.colors.error, Argb(0xFFEF9A9A));
        // Only the light decor has a shadow, and decorLerpHitsBothEndsAndFadesAMissingShadow
        // relies on that difference.
        QVERIFY(dark.decor.glassShadows.isEmpty());
        QCOMPARE(light.decor.glassShadows.size(), 1);
    }

    // Containers are the primary blended over the surface: opaque, and between the two.
    void containersAreOpaqueBlendsOfPrimaryOverSurface()
    {
        const AppTheme dark = buildDarkTheme(QStringLiteral("red"));
        // In the red channel 0xD3 is 211 and 0x21 is 33, so (211 * 24 + 33 * 76) / 100 gives 75,
        // and one step either way is allowed for rounding.
        const Argb container = dark.colors.primaryContainer;
        QCOMPARE(argb::alpha(container), 0xFF);
        // 24 % of 0xD3 over 0x21 for the red channel.
        QVERIFY(std::abs(argb::red(container) - (0xD3 * 24 + 0x21 * 76) / 100) <= 1);
        QCOMPARE(argb::alpha(dark.colors.outline), 0xFF);
    }

    void shiftHueTurnsModulo360_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("expected");
        // 30 - 70 is -40, which becomes 320 after adding a full turn.
        QTest::newRow("-70 from 30 wraps below zero") << 30.0 << -70.0 << 320.0;
        QTest::newRow("+45 from 350 wraps past 360") << 350.0 << 45.0 << 35.0;
        QTest::newRow("full turn") << 200.0 << 360.0 << 200.0;
        // 10 - 730 is -720, exactly two turns back, so a single correction by 360 would not be
        // enough.
        QTest::newRow("several turns back") << 10.0 << -730.0 << 0.0;
    }
    void shiftHueTurnsModulo360()
    {
        QFETCH(double, hue);
        QFETCH(double, degrees);
        QFETCH(double, expected);
        // A saturated mid-lightness colour of that hue, half transparent.
        const Argb start = shiftHue(0x80FF0000, hue);
        // Pure red has hue 0, so shifting it by the wanted hue should land there. Checking this
        // first keeps a bad start from being blamed on the second turn.
        QVERIFY(std::abs(hueOf(start) - hue) < 1.0);
        const Argb turned = shiftHue(start, degrees);
        const double got = hueOf(turned);
        // Measures the distance around the circle: a result of 359.8 against an expected 0 differs
        // by 0.2, not by 359.8.
        QVERIFY2(std::min(std::abs(got - expected), 360.0 - std::abs(got - expected)) < 1.0,
            qPrintable(QStringLiteral("hue %1, expected %2").arg(got).arg(expected)));
        QCOMPARE(argb::alpha(turned), 0x80);
    }

    void shiftHueLeavesGreysAndLightnessAlone()
    {
        // A grey has no hue to turn, so it must come back bit for bit.
        QCOMPARE(shiftHue(0xFF808080, 123), Argb(0xFF808080));
        const Argb blue = 0xFF4470DA;
        const Argb turned = shiftHue(blue, 45);
        // HSL lightness is the mean of the largest and smallest channel: for 0x4470DA that is (218
        // + 68) / 2 = 143.
        const auto lightness = [](Argb c) {
            return (std::max({argb::red(c), argb::green(c), argb::blue(c)})
                       + std::min({argb::red(c), argb::green(c), argb::blue(c)}))
                / 2;
        };
        QVERIFY(std::abs(lightness(turned) - lightness(blue)) <= 1);
    }

    void decorLerpHitsBothEndsAndFadesAMissingShadow()
    {
        const AppDecor light = AppDecor::forBrightness(Brightness::Light);
        const AppDecor dark = AppDecor::forBrightness(Brightness::Dark);
        QCOMPARE(light.lerp(dark, 0.0).glassFill, light.glassFill);
        QCOMPARE(light.lerp(dark, 1.0).backgroundBase, dark.backgroundBase);
        QCOMPARE(light.lerp(dark, 0.5).auroraIntensity, (0.9 + 0.55) / 2);
        // The dark decor has no shadow to blend with, so the light one is kept and its alpha falls
        // on the way.
        const AppDecor halfway = light.lerp(dark, 0.5);
        QCOMPARE(halfway.glassShadows.size(), 1);
        QVERIFY(argb::alpha(halfway.glassShadows[0].color) < argb::alpha(light.glassShadows[0].color));
        // Even at the dark end the list still holds one shadow, now fully transparent, so its
        // length differs from that of the dark decor itself.
        QCOMPARE(argb::alpha(light.lerp(dark, 1.0).glassShadows[0].color), 0);
    }

    void lightnessOfButtonBackgrounds_data()
    {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<bool>("light");
        // The casts give each value exactly the type declared for the column, which Qt Test
        // checks.
        QTest::newRow("white") << quint32(0xFFFFFFFF) << true;
        QTest::newRow("secondary light") << quint32(secondaryLight) << true;
        QTest::newRow("black") << quint32(0xFF000000) << false;
        QTest::newRow("dark blue accent") << quint32(0xFF2E4CCF) << false;
        // Together with the amber row this pins the threshold from both sides: this orange counts
        // as dark, that amber as light.
        QTest::newRow("orange accent keeps white text") << quint32(0xFFC87A2C) << false;
        QTest::newRow("amber") << quint32(0xFFFFC107) << true;
    }
    void lightnessOfButtonBackgrounds()
    {
        QFETCH(quint32, color);
        QTEST(argb::isLight(color), "light");
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
