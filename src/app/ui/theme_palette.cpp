/*
 * Keeps three themes: the one a change starts from, the one it leads to and the blend now shown.
 * apply() sets the first two and starts the animation, whose ticks write the blend and announce it
 * through colorsChanged. Without animation the blend jumps to the target at once. The derived
 * colours and shadow values are computed from the blend on each read, so they follow a running
 * change too.
 */
#include "app/ui/theme_palette.h"

#include "core/theme/accents.h"
#include "core/theme/color_utils.h"

ThemePalette::ThemePalette(QObject *parent)
    : QObject(parent)
    , m_accentName(QStringLiteral("orange"))
    , m_from(themeFor(m_accentName, m_dark))
    , m_target(m_from)
    , m_current(m_from)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(200);
    // Slow at both ends: 50 ms into the 200 the eased value is 2 * 0.25 * 0.25 = 0.125, so lerp
    // gets an eighth.
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &t) {
        m_current = m_from.lerp(m_target, t.toDouble());
        emit colorsChanged();
    });
    // Puts the exact target in place of the last interpolated result.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        m_current = m_target;
        emit colorsChanged();
    });
}

AppTheme ThemePalette::themeFor(const QString &accentName, bool dark)
{
    return dark ? buildDarkTheme(accentName) : buildLightTheme(accentName);
}

void ThemePalette::apply(const QString &accentName, bool dark, bool animate)
{
    // Compared after the lookup, so a name that resolves to the accent in force changes nothing
    // and emits nothing.
    const QString resolved = accentByName(accentName).name;
    if (resolved == m_accentName && dark == m_dark)
        return;
    m_accentName = resolved;
    m_dark = dark;
    // Stopped before the start theme is replaced. Stopping midway does not emit finished, so the
    // old target never flashes up.
    m_animation.stop();
    m_from = m_current; // a change during a change starts from what is on screen
    m_target = themeFor(resolved, dark);
    emit themeChanged();
    if (animate) {
        m_animation.start();
    } else {
        m_current = m_target;
        emit colorsChanged();
    }
}

QStringList ThemePalette::accentNames()
{
    QStringList names;
    for (const Accent &accent : accents())
        names.append(accent.name);
    return names;
}

QColor ThemePalette::accentColor(const QString &accentName, bool dark)
{
    const Accent &accent = accentByName(accentName);
    return QColor::fromRgba(dark ? accent.darkPrimary : accent.lightPrimary);
}

QColor ThemePalette::shiftHue(const QColor &color, qreal degrees)
{
    // The :: picks the free function; without it the name would find this member.
    return QColor::fromRgba(::shiftHue(color.rgba(), degrees));
}

bool ThemePalette::isLight(const QColor &color)
{
    return argb::isLight(color.rgba());
}

QColor ThemePalette::glassShadowColor() const
{
    // Just the first shadow of the list is exposed; with an empty list the colour is transparent
    // and the three measures are 0.
    const auto &shadows = m_current.decor.glassShadows;
    return shadows.isEmpty() ? QColor(Qt::transparent) : c(shadows.constFirst().color);
}

qreal ThemePalette::glassShadowOffsetY() const
{
    const auto &shadows = m_current.decor.glassShadows;
    return shadows.isEmpty() ? 0 : shadows.constFirst().offsetY;
}

qreal ThemePalette::glassShadowBlur() const
{
    const auto &shadows = m_current.decor.glassShadows;
    return shadows.isEmpty() ? 0 : shadows.constFirst().blurRadius;
}

qreal ThemePalette::glassShadowSpread() const
{
    const auto &shadows = m_current.decor.glassShadows;
    return shadows.isEmpty() ? 0 : shadows.constFirst().spreadRadius;
}

QColor ThemePalette::auroraColorWarm() const
{
    return shiftHue(auroraColor(), 45);
}

QColor ThemePalette::auroraColorCool() const
{
    return shiftHue(auroraColor(), -70);
}

QColor ThemePalette::glowColor() const
{
    // The glow of highlighted glass panels: the primary, fainter on light backgrounds.
    return c(argb::withOpacity(m_current.colors.primary, m_current.brightness == Brightness::Dark ? 0.28 : 0.18));
}
