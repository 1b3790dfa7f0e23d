#include "app/ui/soft_glow_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double smoothstep(double edge0, double edge1, double x)
{
    if (edge1 <= edge0)
        return x < edge0 ? 0.0 : 1.0;
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double linearstep(double edge0, double edge1, double x)
{
    if (edge1 <= edge0)
        return x < edge0 ? 0.0 : 1.0;
    return std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
}

// The glow's strength along one axis at each pixel centre: it rises from the edges over
// `relativeSize` of the length and is flat in between.
std::vector<double> axisStrength(int length, double relativeSize)
{
    std::vector<double> strength(size_t(std::max(length, 0)));
    for (int i = 0; i < length; ++i) {
        const double t = (i + 0.5) / length;
        strength[size_t(i)] = smoothstep(0, relativeSize, 0.5 - std::abs(0.5 - t));
    }
    return strength;
}

// How much of the pixel centred on (x, y) the rounded rectangle covers: the signed distance
// to its outline, turned into a one-pixel anti-aliased edge.
double roundedRectCoverage(const QRectF &rect, double radius, double x, double y)
{
    const double halfWidth = rect.width() / 2;
    const double halfHeight = rect.height() / 2;
    const double r = std::clamp(radius, 0.0, std::min(halfWidth, halfHeight));
    const double qx = std::abs(x - rect.center().x()) - (halfWidth - r);
    const double qy = std::abs(y - rect.center().y()) - (halfHeight - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double distance = outside + std::min(std::max(qx, qy), 0.0) - r;
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

} // namespace

QImage renderSoftGlow(QSize size, const SoftGlowShape &shape)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size.isEmpty())
        return image;

    const double inverseSpread = 1 - shape.spread;
    const double relativeX = (inverseSpread * inverseSpread * shape.glowRadius + 2 * shape.cornerRadius) / size.width();
    const double relativeY = relativeX * size.width() / size.height();
    const double halfSpread = shape.spread / 2;
    const std::vector<double> across = axisStrength(size.width(), relativeX);
    const std::vector<double> down = axisStrength(size.height(), relativeY);
    const QRgb color = shape.color.rgba();
    const double red = qRed(color), green = qGreen(color), blue = qBlue(color), alpha = qAlpha(color) / 255.0;
    const bool cut = !shape.cutout.isEmpty();

    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double strength = linearstep(halfSpread, 1 - halfSpread, across[size_t(x)] * down[size_t(y)]);
            double weight = strength * strength * alpha;
            if (cut && weight > 0)
                weight *= 1 - roundedRectCoverage(shape.cutout, shape.cutoutRadius, x + 0.5, y + 0.5);
            line[x] = qRgba(int(std::lround(red * weight)), int(std::lround(green * weight)),
                int(std::lround(blue * weight)), int(std::lround(255 * weight)));
        }
    }
    return image;
}
