/*
 * Does the colour arithmetic on packed values: each function unpacks the channels it needs, works
 * on them and packs the result again.
 */
#include "core/theme/argb.h"

#include <algorithm>
#include <cmath>

namespace argb {

namespace {
// Clamping comes before rounding, so an opacity or t beyond its range cannot spill into a
// neighbouring channel.
int toByte(double value)
{
    return int(std::lround(std::clamp(value, 0.0, 255.0)));
}

// Undoes the sRGB transfer curve, since luminance weights apply to linear light.
double linearChannel(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

Argb withOpacity(Argb color, double opacity)
{
    return (color & 0x00FFFFFF) | (Argb(toByte(opacity * 255.0)) << 24);
}

Argb alphaBlend(Argb foreground, Argb background)
{
    const int fa = alpha(foreground);
    if (fa == 0xFF)
        return foreground;
    if (fa == 0)
        return background;
    const int ba = alpha(background);
    const int inverse = 0xFF - fa;
    if (ba == 0xFF) {
        // Integer division truncates: white at alpha 15 over grey 33 gives (255 * 15 + 33 * 240) /
        // 255 = 46.
        auto mix = [&](int f, int b) { return (f * fa + b * inverse) / 0xFF; };
        return fromChannels(0xFF, mix(red(foreground), red(background)), mix(green(foreground), green(background)),
            mix(blue(foreground), blue(background)));
    }
    // At least 1, because a foreground alpha of 0 has already returned, so the division below
    // cannot be by zero.
    const int outAlpha = fa + (ba * inverse) / 0xFF;
    auto mix = [&](int f, int b) { return (f * fa + (b * ba * inverse) / 0xFF) / outAlpha; };
    return fromChannels(outAlpha, mix(red(foreground), red(background)), mix(green(foreground), green(background)),
        mix(blue(foreground), blue(background)));
}

Argb lerp(Argb a, Argb b, double t)
{
    auto mix = [t](int x, int y) { return toByte(x + (y - x) * t); };
    return fromChannels(mix(alpha(a), alpha(b)), mix(red(a), red(b)), mix(green(a), green(b)), mix(blue(a), blue(b)));
}

double relativeLuminance(Argb color)
{
    return 0.2126 * linearChannel(red(color)) + 0.7152 * linearChannel(green(color))
        + 0.0722 * linearChannel(blue(color));
}

bool isLight(Argb color)
{
    // Light when black text has more contrast on it than white text would.
    const double l = relativeLuminance(color);
    // True once the luminance exceeds about 0.337, the square root of 0.15 less 0.05.
    return (l + 0.05) * (l + 0.05) > 0.15;
}

} // namespace argb
