/*
 * Derives a whole theme from an accent name and a brightness, and blends two finished themes. The
 * public builders only fix the brightness; _build picks the accent and the neutrals and computes
 * the other roles from them. AppTheme::lerp then mixes two such themes, handing the decor to
 * AppDecor::lerp.
 */
#include "core/theme/colors.h"

#include "core/theme/accents.h"

using argb::alphaBlend;
using argb::withOpacity;

AppTheme _build(const QString &accentName, Brightness brightness)
{
    const bool dark = brightness == Brightness::Dark;
    const Accent &accent = accentByName(accentName);
    const Argb primary = dark ? accent.darkPrimary : accent.lightPrimary;
    const Argb surface = dark ? secondaryDark : secondaryLight;
    const Argb onSurface = dark ? secondaryLight : secondaryDark;
    // The surface is opaque, so the blend is too. Dark orange has alpha 61 over 0xFF212121 and
    // yields 0xFF483623.
    const Argb container = alphaBlend(withOpacity(primary, dark ? 0.24 : 0.16), surface);
    // Moves away from the surface in either theme: white lifts the dark one to 0xFF2E2E2E, black
    // lowers the light one to 0xFFE8E8E8.
    const Argb highest = alphaBlend(dark ? withOpacity(argb::white, 0.06) : withOpacity(argb::black, 0.05), surface);

    // Starts with all roles at zero, which is fully transparent, so a role added to the struct
    // stays invisible until it is assigned here.
    ThemeColorScheme s {};
    s.primary = s.secondary = primary;
    s.onPrimary = s.onSecondary = argb::white;
    s.error = dark ? 0xFFEF9A9A : 0xFFC62828;
    s.onError = argb::white;
    s.primaryContainer = s.secondaryContainer = container;
    s.onPrimaryContainer = s.onSecondaryContainer = onSurface;
    s.surface = surface;
    s.onSurface = onSurface;
    s.surfaceContainerHighest = highest;
    s.onSurfaceVariant = alphaBlend(withOpacity(onSurface, 0.70), surface);
    s.outline = alphaBlend(withOpacity(onSurface, 0.20), surface);
    s.outlineVariant = alphaBlend(withOpacity(onSurface, 0.10), surface);
    s.shadow = s.scrim = argb::black;
    s.inverseSurface = onSurface;
    s.onInverseSurface = surface;
    s.inversePrimary = primary;

    // The aurora takes the accent's dark primary in both brightnesses, replacing the default from
    // forBrightness. Notices reuse the surface, its text colour and the primary.
    return AppTheme {
        brightness,
        s,
        surface,
        AppDecor::forBrightness(brightness).copyWith(accent.darkPrimary),
        surface,
        onSurface,
        primary,
    };
}

AppTheme buildLightTheme(const QString &accentName)
{
    return _build(accentName, Brightness::Light);
}

AppTheme buildDarkTheme(const QString &accentName)
{
    return _build(accentName, Brightness::Dark);
}

AppTheme AppTheme::lerp(const AppTheme &other, double t) const
{
    auto c = [t](Argb a, Argb b) { return argb::lerp(a, b, t); };
    const ThemeColorScheme &a = colors;
    const ThemeColorScheme &b = other.colors;
    // Positional, so the order must match the declaration of ThemeColorScheme; swapped roles would
    // compile unnoticed.
    ThemeColorScheme s {
        c(a.primary, b.primary),
        c(a.onPrimary, b.onPrimary),
        c(a.secondary, b.secondary),
        c(a.onSecondary, b.onSecondary),
        c(a.error, b.error),
        c(a.onError, b.onError),
        c(a.primaryContainer, b.primaryContainer),
        c(a.onPrimaryContainer, b.onPrimaryContainer),
        c(a.secondaryContainer, b.secondaryContainer),
        c(a.onSecondaryContainer, b.onSecondaryContainer),
        c(a.surface, b.surface),
        c(a.onSurface, b.onSurface),
        c(a.surfaceContainerHighest, b.surfaceContainerHighest),
        c(a.onSurfaceVariant, b.onSurfaceVariant),
        c(a.outline, b.outline),
        c(a.outlineVariant, b.outlineVariant),
        c(a.shadow, b.shadow),
        c(a.scrim, b.scrim),
        c(a.inverseSurface, b.inverseSurface),
        c(a.onInverseSurface, b.onInverseSurface),
        c(a.inversePrimary, b.inversePrimary),
    };
    // Brightness has no value in between, so it switches at the midpoint: t = 0.49 keeps this
    // theme's, t = 0.5 takes the other's.
    return AppTheme {
        t < 0.5 ? brightness : other.brightness,
        s,
        c(scaffoldBackground, other.scaffoldBackground),
        decor.lerp(other.decor, t),
        c(noticeBackground, other.noticeBackground),
        c(noticeText, other.noticeText),
        c(noticeAction, other.noticeAction),
    };
}
