#pragma once

#include "core/theme/app_decor.h"

#include <QString>

// The colour roles every screen draws with.
struct ThemeColorScheme
{
    Argb primary, onPrimary, secondary, onSecondary;
    Argb error, onError;
    Argb primaryContainer, onPrimaryContainer, secondaryContainer, onSecondaryContainer;
    Argb surface, onSurface, surfaceContainerHighest, onSurfaceVariant;
    Argb outline, outlineVariant, shadow, scrim;
    Argb inverseSurface, onInverseSurface, inversePrimary;

    bool operator==(const ThemeColorScheme &) const = default;
};

struct AppTheme
{
    Brightness brightness;
    ThemeColorScheme colors;
    Argb scaffoldBackground;
    AppDecor decor;
    // Transient notices: floating, corners rounded 12.
    Argb noticeBackground, noticeText, noticeAction;

    // Interpolates every colour and the decor, for the animated change between themes.
    AppTheme lerp(const AppTheme &other, double t) const;
};

AppTheme buildLightTheme(const QString &accentName);
AppTheme buildDarkTheme(const QString &accentName);
AppTheme _build(const QString &accentName, Brightness brightness);
