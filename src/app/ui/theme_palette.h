/*
 * Offers the theme to QML as flat properties, each read straight from the blended theme in
 * m_current or derived from it. Two signals split the updates: themeChanged covers the choice of
 * accent and brightness, colorsChanged covers the values that move during an animation. A binding
 * to a colour is therefore evaluated again on every tick, while one to the accent name or the dark
 * flag runs once per change. Colours that don't depend on the theme are constant and have no
 * signal.
 */
#pragma once

#include "app/shell/app_services.h"
#include "core/theme/accents.h"
#include "core/theme/colors.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantAnimation>

// The theme in force, as colours QML binds to. C++ decides which theme (accent name and
// dark flag); a change animates every colour over 200 ms so the screens stay as they are.
class ThemePalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString accentName READ accentName NOTIFY themeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(QStringList accentNames READ accentNames CONSTANT)

    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY colorsChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY colorsChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY colorsChanged)

    Q_PROPERTY(QColor glassFill READ glassFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor glassBorder READ glassBorder NOTIFY colorsChanged)
    Q_PROPERTY(QColor glassShadowColor READ glassShadowColor NOTIFY colorsChanged)
    Q_PROPERTY(qreal glassShadowOffsetY READ glassShadowOffsetY NOTIFY colorsChanged)
    Q_PROPERTY(qreal glassShadowBlur READ glassShadowBlur NOTIFY colorsChanged)
    Q_PROPERTY(qreal glassShadowSpread READ glassShadowSpread NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionFill READ sectionFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionBorder READ sectionBorder NOTIFY colorsChanged)
    Q_PROPERTY(QColor rowDivider READ rowDivider NOTIFY colorsChanged)
    Q_PROPERTY(QColor tileFill READ tileFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor backgroundBase READ backgroundBase NOTIFY colorsChanged)
    Q_PROPERTY(QColor auroraColor READ auroraColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor auroraColorWarm READ auroraColorWarm NOTIFY colorsChanged)
    Q_PROPERTY(QColor auroraColorCool READ auroraColorCool NOTIFY colorsChanged)
    Q_PROPERTY(qreal auroraIntensity READ auroraIntensity NOTIFY colorsChanged)
    Q_PROPERTY(QColor navBarColor READ navBarColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor noticeBackground READ noticeBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor noticeText READ noticeText NOTIFY colorsChanged)
    Q_PROPERTY(QColor noticeAction READ noticeAction NOTIFY colorsChanged)
    Q_PROPERTY(QColor glowColor READ glowColor NOTIFY colorsChanged)

    // Fixed colours shared by several components.
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor secondaryLight READ secondaryLight CONSTANT)
    Q_PROPERTY(QColor secondaryDark READ secondaryDark CONSTANT)

public:
    // No default argument: QML must build it through create(), never on its own.
    explicit ThemePalette(QObject *parent);

    // QML gets the palette that AppServices provides, so C++ calls to apply() and QML bindings
    // meet on the same object.
    static ThemePalette *create(QQmlEngine *, QJSEngine *) { return AppServices::forQml(&AppServices::palette); }

    // Switches to the theme of this accent and brightness, animated unless `animate` is off.
    Q_INVOKABLE void apply(const QString &accentName, bool dark, bool animate = true);

    // Answers for whichever accent and brightness is asked, regardless of the theme in force and
    // without waiting for an animation.
    Q_INVOKABLE static QColor accentColor(const QString &accentName, bool dark);
    // Degrees may be negative, as the cool aurora colour shows by turning the hue by -70.
    Q_INVOKABLE static QColor shiftHue(const QColor &color, qreal degrees);
    Q_INVOKABLE static bool isLight(const QColor &color);

    // Together with dark() this names the theme chosen last, so during an animation it is already
    // ahead of the colours.
    QString accentName() const { return m_accentName; }
    bool dark() const { return m_dark; }
    // Static and declared CONSTANT: the list is built anew from accents() on each call, but QML is
    // never told of a change.
    static QStringList accentNames();
    // A reference to the live blend: its contents change with each tick, so copy it to keep one
    // moment's theme.
    const AppTheme &current() const { return m_current; }
    // True just while the animation runs; a change applied without animation never sets it.
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    // This and the getters below read m_current and not m_target, so in the middle of a change
    // they return colours that belong to neither theme.
    QColor primary() const { return c(m_current.colors.primary); }
    QColor onPrimary() const { return c(m_current.colors.onPrimary); }
    QColor error() const { return c(m_current.colors.error); }
    QColor surface() const { return c(m_current.colors.surface); }
    QColor onSurface() const { return c(m_current.colors.onSurface); }
    QColor onSurfaceVariant() const { return c(m_current.colors.onSurfaceVariant); }
    QColor primaryContainer() const { return c(m_current.colors.primaryContainer); }
    QColor surfaceContainerHighest() const { return c(m_current.colors.surfaceContainerHighest); }
    QColor outline() const { return c(m_current.colors.outline); }
    QColor outlineVariant() const { return c(m_current.colors.outlineVariant); }
    QColor scrim() const { return c(m_current.colors.scrim); }

    // The decor colours are blended like the scheme colours above and must be announced by the
    // same signal.
    QColor glassFill() const { return c(m_current.decor.glassFill); }
    QColor glassBorder() const { return c(m_current.decor.glassBorder); }
    // The four shadow getters take their values from the same first shadow, so they describe one
    // shadow together.
    QColor glassShadowColor() const;
    qreal glassShadowOffsetY() const;
    qreal glassShadowBlur() const;
    qreal glassShadowSpread() const;
    QColor sectionFill() const { return c(m_current.decor.sectionFill); }
    QColor sectionBorder() const { return c(m_current.decor.sectionBorder); }
    QColor rowDivider() const { return c(m_current.decor.rowDivider); }
    QColor tileFill() const { return c(m_current.decor.tileFill); }
    QColor inputFill() const { return c(m_current.decor.inputFill); }
    QColor backgroundBase() const { return c(m_current.decor.backgroundBase); }
    QColor auroraColor() const { return c(m_current.decor.auroraColor); }
    // Derived from auroraColor() on each call and not stored, so the three aurora hues keep their
    // distance while the colour animates.
    QColor auroraColorWarm() const;
    QColor auroraColorCool() const;
    qreal auroraIntensity() const { return m_current.decor.auroraIntensity; }
    QColor navBarColor() const { return c(m_current.decor.navBarColor); }
    // The notice colours sit on the theme itself, outside its colour scheme and decor.
    QColor noticeBackground() const { return c(m_current.noticeBackground); }
    QColor noticeText() const { return c(m_current.noticeText); }
    QColor noticeAction() const { return c(m_current.noticeAction); }
    // Its opacity depends on the brightness of the blended theme, not on the dark flag.
    QColor glowColor() const;

    // Written as alpha, red, green, blue: 0xFF4CAF50 is opaque with red 76, green 175 and blue 80.
    static QColor success() { return QColor::fromRgba(0xFF4CAF50); }
    static QColor danger() { return QColor::fromRgba(0xFFEF5350); }
    // The :: is needed here, as the plain name would mean this function and not the constant from
    // the theme headers.
    static QColor secondaryLight() { return QColor::fromRgba(::secondaryLight); }
    static QColor secondaryDark() { return QColor::fromRgba(::secondaryDark); }

signals:
    // Emitted before the colours move, even without animation: a handler that reads a colour here
    // still gets the old one and should listen to colorsChanged for the new.
    void themeChanged();
    // Comes on each animation tick and once more at the end, or a single time for a change without
    // animation. One signal serves all the blended properties, so each tick re-evaluates every
    // binding to them.
    void colorsChanged();

private:
    // fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb would ignore it and
    // turn translucent fills opaque.
    static QColor c(Argb value) { return QColor::fromRgba(value); }
    static AppTheme themeFor(const QString &accentName, bool dark);

    // The order of these members matters: the name and the flag are initialized first because the
    // constructor builds m_from out of them, and the other two themes are copies of m_from.
    QString m_accentName;
    bool m_dark = true;
    // Where the running change began. It is a copy of the blend at that moment, so it need not
    // equal any named theme.
    AppTheme m_from;
    // Equal to m_current whenever no change is under way.
    AppTheme m_target;
    AppTheme m_current;
    // Declared last and so destroyed first, before the themes its handlers write to.
    QVariantAnimation m_animation;
};
