#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

// The soft rectangular glow of a shadow or a highlight, as the effects module's
// RectangularGlow draws it: `size` is the whole area the glow reaches, `glowRadius` and
// `cornerRadius` (already limited to what the rectangle allows) shape its fall-off and
// `spread` (0 to 1) how far it stays at full strength. The rounded `cutout` (in the image's
// pixels; empty for none) is left clear, with an anti-aliased edge, so a translucent panel
// drawn over it does not show the glow through. Premultiplied ARGB.
struct SoftGlowShape
{
    double glowRadius = 0;
    double cornerRadius = 0;
    double spread = 0;
    QColor color;
    QRectF cutout;
    double cutoutRadius = 0;
};

QImage renderSoftGlow(QSize size, const SoftGlowShape &shape);
