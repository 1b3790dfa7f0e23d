/*
 * Turns a colour's hue by converting it to HSL, changing the angle and converting back. The
 * helpers work in doubles, and rounding to bytes happens only at the end of fromHsl.
 */
#include "core/theme/color_utils.h"

#include <algorithm>
#include <cmath>

namespace {

struct Hsl
{
    double hue; // degrees
    double saturation; // 0..1
    double lightness; // 0..1
};

Hsl toHsl(Argb color)
{
    const double r = argb::red(color) / 255.0;
    const double g = argb::green(color) / 255.0;
    const double b = argb::blue(color) / 255.0;
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});
    const double delta = maxC - minC;
    const double lightness = (maxC + minC) / 2.0;
    double hue = 0.0;
    // A grey has no spread between its channels, so the hue stays 0 and the division is avoided.
    // For 0xFF4470DA blue is largest: 60 * ((68 - 112) / 150 + 4) = 222.4 degrees.
    if (delta > 0.0) {
        if (maxC == r)
            hue = 60.0 * std::fmod((g - b) / delta, 6.0);
        else if (maxC == g)
            hue = 60.0 * ((b - r) / delta + 2.0);
        else
            hue = 60.0 * ((r - g) / delta + 4.0);
    }
    if (hue < 0.0)
        hue += 360.0;
    // At lightness 0 or 1 the divisor would be zero.
    const double saturation
        = lightness == 1.0 || lightness == 0.0 ? 0.0 : delta / (1.0 - std::abs(2.0 * lightness - 1.0));
    return {hue, std::clamp(saturation, 0.0, 1.0), lightness};
}

Argb fromHsl(int alpha, const Hsl &hsl)
{
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double h = hsl.hue / 60.0;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(h, 2.0) - 1.0));
    const double match = hsl.lightness - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    // Each 60-degree sector has its own largest and middle channel; hue 222.4 gives h = 3.7, so
    // blue gets the chroma and green the secondary value.
    if (h < 1)
        r = chroma, g = secondary;
    else if (h < 2)
        r = secondary, g = chroma;
    else if (h < 3)
        g = chroma, b = secondary;
    else if (h < 4)
        g = secondary, b = chroma;
    else if (h < 5)
        r = secondary, b = chroma;
    else
        r = chroma, b = secondary;
    auto byte = [match](double v) { return int(std::lround((v + match) * 255.0)); };
    return argb::fromChannels(alpha, byte(r), byte(g), byte(b));
}

} // namespace

double hueOf(Argb color)
{
    return toHsl(color).hue;
}

Argb shiftHue(Argb color, double degrees)
{
    Hsl hsl = toHsl(color);
    // std::fmod keeps the sign: 30 turned by -90 gives -60, which the next step lifts to 300.
    hsl.hue = std::fmod(hsl.hue + degrees, 360.0);
    if (hsl.hue < 0.0)
        hsl.hue += 360.0;
    return fromHsl(argb::alpha(color), hsl);
}
