#pragma once

#include <QtGlobal>

// Colours as plain 0xAARRGGBB values, so the theme rules live in the core without QtGui.
using Argb = quint32;

namespace argb {

constexpr int alpha(Argb c)
{
    return int(c >> 24);
}
constexpr int red(Argb c)
{
    return int((c >> 16) & 0xFF);
}
constexpr int green(Argb c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int blue(Argb c)
{
    return int(c & 0xFF);
}
constexpr Argb fromChannels(int a, int r, int g, int b)
{
    return (Argb(a & 0xFF) << 24) | (Argb(r & 0xFF) << 16) | (Argb(g & 0xFF) << 8) | Argb(b & 0xFF);
}

inline constexpr Argb white = 0xFFFFFFFF;
inline constexpr Argb black = 0xFF000000;
inline constexpr Argb transparent = 0x00000000;

// The colour with its opacity replaced by `opacity` (0..1), rounded to the nearest step.
Argb withOpacity(Argb color, double opacity);
// `foreground` composited over `background` (source-over), as a theme blends a tint onto a surface.
Argb alphaBlend(Argb foreground, Argb background);
// Straight per-channel interpolation, t from 0 (a) to 1 (b).
Argb lerp(Argb a, Argb b, double t);
// WCAG relative luminance, 0 (black) to 1 (white).
double relativeLuminance(Argb color);
// Whether text on this background should be dark: the usual estimate from its luminance.
bool isLight(Argb color);

} // namespace argb
