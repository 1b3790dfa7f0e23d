#pragma once

#include "core/theme/argb.h"

#include <QList>

enum class Brightness { Light, Dark };

struct BoxShadow
{
    Argb color = argb::transparent;
    double offsetX = 0;
    double offsetY = 0;
    double blurRadius = 0;
    double spreadRadius = 0;

    bool operator==(const BoxShadow &) const = default;
};

// The decorative colours the theme carries beside its colour scheme: glass panels, cards,
// inputs, the aurora behind every screen.
struct AppDecor
{
    Argb glassFill;
    Argb glassBorder;
    QList<BoxShadow> glassShadows;
    Argb sectionFill;
    Argb sectionBorder;
    Argb rowDivider;
    Argb tileFill;
    Argb inputFill;
    Argb backgroundBase;
    Argb auroraColor;
    double auroraIntensity;
    Argb navBarColor;

    static AppDecor forBrightness(Brightness brightness);
    AppDecor copyWith(Argb newAuroraColor) const;
    // Every colour, the shadows and the intensity interpolated, for animated theme changes.
    AppDecor lerp(const AppDecor &other, double t) const;

    bool operator==(const AppDecor &) const = default;
};
