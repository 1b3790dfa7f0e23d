/*
 * Supplies the fixed light and dark decor values and blends two decors during a theme change. A
 * decor starts in forBrightness, may get its aurora colour replaced through copyWith, and is mixed
 * field by field in lerp, which leaves the shadow lists to lerpShadows. The initialisers are
 * positional, so they must follow the field order of AppDecor.
 */
#include "core/theme/app_decor.h"

#include <algorithm>

using argb::black;
using argb::white;
using argb::withOpacity;

AppDecor AppDecor::forBrightness(Brightness brightness)
{
    if (brightness == Brightness::Dark) {
        // Most fields share the type Argb, so two swapped values would still compile. The empty
        // braces mean that the dark theme has no glass shadow.
        return AppDecor {
            withOpacity(white, 0.06),
            withOpacity(white, 0.14),
            {},
            withOpacity(white, 0.055),
            withOpacity(white, 0.12),
            withOpacity(white, 0.08),
            withOpacity(white, 0.05),
            withOpacity(black, 0.22),
            0xFF08090D,
            0xFF4470DA,
            0.55,
            white,
        };
    }
    return AppDecor {
        withOpacity(white, 0.55),
        withOpacity(black, 0.07),
        {BoxShadow {0x1A1C2440, 0, 12, 28, -8}},
        withOpacity(white, 0.92),
        withOpacity(black, 0.06),
        withOpacity(black, 0.08),
        withOpacity(black, 0.04),
        withOpacity(black, 0.05),
        0xFFF2F3F8,
        0xFF4470DA,
        0.9,
        0xFF23252D,
    };
}

AppDecor AppDecor::copyWith(Argb newAuroraColor) const
{
    AppDecor copy = *this;
    copy.auroraColor = newAuroraColor;
    return copy;
}

namespace {
// Shadows pair up by position; a shadow missing on one side fades from/to transparent.
QList<BoxShadow> lerpShadows(const QList<BoxShadow> &a, const QList<BoxShadow> &b, double t)
{
    QList<BoxShadow> out;
    // The longer list sets the count, so no shadow is dropped. Light to dark pairs one shadow with
    // none: at t = 0.5 its alpha goes from 26 to 13.
    const qsizetype count = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < count; ++i) {
        const BoxShadow from = i < a.size() ? a[i]
                                            : BoxShadow {argb::withOpacity(b[i].color, 0), b[i].offsetX, b[i].offsetY,
                                                b[i].blurRadius, b[i].spreadRadius};
        const BoxShadow to = i < b.size() ? b[i]
                                          : BoxShadow {argb::withOpacity(a[i].color, 0), a[i].offsetX, a[i].offsetY,
                                              a[i].blurRadius, a[i].spreadRadius};
        // Not clamped: a t outside 0..1 extrapolates the geometry, while argb::lerp clamps its
        // channels.
        auto mix = [t](double x, double y) { return x + (y - x) * t; };
        out.append(BoxShadow {argb::lerp(from.color, to.color, t), mix(from.offsetX, to.offsetX),
            mix(from.offsetY, to.offsetY), mix(from.blurRadius, to.blurRadius),
            mix(from.spreadRadius, to.spreadRadius)});
    }
    return out;
}
} // namespace

AppDecor AppDecor::lerp(const AppDecor &other, double t) const
{
    auto c = [t](Argb a, Argb b) { return argb::lerp(a, b, t); };
    return AppDecor {
        c(glassFill, other.glassFill),
        c(glassBorder, other.glassBorder),
        lerpShadows(glassShadows, other.glassShadows, t),
        c(sectionFill, other.sectionFill),
        c(sectionBorder, other.sectionBorder),
        c(rowDivider, other.rowDivider),
        c(tileFill, other.tileFill),
        c(inputFill, other.inputFill),
        c(backgroundBase, other.backgroundBase),
        c(auroraColor, other.auroraColor),
        auroraIntensity + (other.auroraIntensity - auroraIntensity) * t,
        c(navBarColor, other.navBarColor),
    };
}
