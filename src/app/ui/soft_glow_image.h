#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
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

// The same glow as a nine-patch: the glow is constant along each edge between its corners
// (and, in the middle, either constant or clear), so a small image of the corners with one
// column and one row of the even part, each part drawn to its place and the even ones
// stretched, gives the whole image's pixels. A clear middle is not drawn at all: a panel
// over it costs no blending of the glow, and the image is a few kilobytes instead of the
// whole area.
struct SoftGlowPatches
{
    struct Patch
    {
        QRect source; // in `image`
        QRect target; // in the whole glow's pixels
    };

    QImage image;
    QList<Patch> patches;
};

SoftGlowPatches renderSoftGlowPatches(QSize size, const SoftGlowShape &shape);
