#pragma once

#include "core/theme/argb.h"

// The colour with its HSL hue turned by `degrees` (result hue in [0, 360)); saturation,
// lightness and opacity stay as they are.
Argb shiftHue(Argb color, double degrees);

// The HSL hue of a colour in [0, 360); 0 for greys.
double hueOf(Argb color);
