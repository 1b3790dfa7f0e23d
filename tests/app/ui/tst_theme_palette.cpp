/*
 * Drives the palette through `apply` and checks both what it reports at once (accent name,
 * brightness, running animation) and what it reaches after a series of `colorsChanged` frames. The
 * tests wait on real time, so the event loop has to run between a change and its final colours.
 */
#include "app/ui/theme_palette.h"

#include <QSignalSpy>
#include <QTest>

class TestThemePalette : public QObject
{
    Q_OBJECT

private slots:
    void startsInOrangeDark()
    {
        ThemePalette palette(nullptr);
        QCOMPARE(palette.accentName(), QStringLiteral("orange"));
        QVERIFY(palette.dark());
        QCOMPARE(palette.primary(), QColor::fromRgba(0xFFC87A2C));
    }

    // A change animates through intermediate colours and ends exactly on the new theme;
    // a second change midway starts from what is on screen, not from the old theme.
    void changesAnimateAndEndOnTheTarget()
    {
        ThemePalette palette(nullptr);
        QSignalSpy frames(&palette, &ThemePalette::colorsChanged);
        palette.apply(QStringLiteral("blue"), false);
        QVERIFY(palette.isAnimating());
        QCOMPARE(palette.accentName(), QStringLiteral("blue"));
        // A direct jump to the new colours would not give three frames, so this count is what
        // shows the intermediate steps.
        QTRY_VERIFY(frames.size() >= 3);
        QTRY_VERIFY(!palette.isAnimating());
        QCOMPARE(palette.primary(), QColor::fromRgba(0xFF2E4CCF));
        QCOMPARE(palette.backgroundBase(), QColor::fromRgba(0xFFF2F3F8));

        frames.clear();
        palette.apply(QStringLiteral("green"), true);
        QTRY_VERIFY(frames.size() >= 2);
        QVERIFY(palette.isAnimating());
        const QColor midway = palette.backgroundBase();
        QVERIFY(midway != QColor::fromRgba(0xFFF2F3F8));
        // No event loop runs between this call and the comparison, so a jump made by `apply`
        // itself would show.
        palette.apply(QStringLiteral("green"), false);
        QCOMPARE(palette.backgroundBase(), midway);
        QTRY_VERIFY(!palette.isAnimating());
        QCOMPARE(palette.primary(), QColor::fromRgba(0xFF0F7A3E));
    }

    void unknownAccentIsOrangeAndSameThemeIsNoChange()
    {
        ThemePalette palette(nullptr);
        QSignalSpy changed(&palette, &ThemePalette::themeChanged);
        // "Teal" falls back to orange, and with dark true that equals the starting theme, so no
        // signal follows.
        palette.apply(QStringLiteral("Teal"), true);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(palette.accentName(), QStringLiteral("orange"));
    }
};

QTEST_MAIN(TestThemePalette)
#include "tst_theme_palette.moc"
