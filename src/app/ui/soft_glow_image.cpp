#include "app/ui/soft_glow_image.h"

#include <algorithm>
#include <array>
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
    // Plain sqrt: hypot's guard against overflow costs several times more, per pixel.
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    const double outside = std::sqrt(ox * ox + oy * oy);
    const double distance = outside + std::min(std::max(qx, qy), 0.0) - r;
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

// The pixels of the whole glow at the given columns and rows (indices into the whole
// image), as one image of those columns and rows.
QImage renderAt(QSize size, const SoftGlowShape &shape, const std::vector<int> &columns, const std::vector<int> &rows)
{
    QImage image(int(columns.size()), int(rows.size()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size.isEmpty() || image.isNull())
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
    // Pixels whose centre is over a pixel away from the cut-out are not covered by it at all.
    const QRectF nearCut = shape.cutout.adjusted(-1, -1, 1, 1);
    // Rounds a non-negative value half up, as std::lround would, without its call.
    const auto channel = [](double value) { return int(value + 0.5); };

    for (size_t row = 0; row < rows.size(); ++row) {
        const int y = rows[row];
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(row)));
        for (size_t column = 0; column < columns.size(); ++column) {
            const int x = columns[column];
            const double strength = linearstep(halfSpread, 1 - halfSpread, across[size_t(x)] * down[size_t(y)]);
            double weight = strength * strength * alpha;
            if (cut && weight > 0 && nearCut.contains(x + 0.5, y + 0.5))
                weight *= 1 - roundedRectCoverage(shape.cutout, shape.cutoutRadius, x + 0.5, y + 0.5);
            line[column]
                = qRgba(channel(red * weight), channel(green * weight), channel(blue * weight), channel(255 * weight));
        }
    }
    return image;
}

std::vector<int> allOf(int length)
{
    std::vector<int> indices(size_t(std::max(length, 0)));
    for (int i = 0; i < length; ++i)
        indices[size_t(i)] = i;
    return indices;
}

// One axis of the nine-patch: the pixels [0, before) and [length - after, length) as they
// are, and between them one even pixel stretched (none when the axis has no even stretch).
struct Axis
{
    int length = 0;
    int before = 0;
    int after = 0;
    bool stretched = false;

    std::vector<int> sourcePixels() const
    {
        if (!stretched)
            return allOf(length);
        std::vector<int> pixels;
        for (int i = 0; i < before; ++i)
            pixels.push_back(i);
        pixels.push_back(before);
        for (int i = length - after; i < length; ++i)
            pixels.push_back(i);
        return pixels;
    }
};

// Where the glow is even along an axis: past the fall-off of both ends, and, with a cut-out,
// past its rounded corners (a pixel of margin each way; the pixel next to the stretched one
// is even too, so filtering across the seams blends equal pixels).
Axis axisOf(int length, double falloff, bool cut, double cutFrom, double cutTo, double cutRadius)
{
    const int ramp = int(std::ceil(falloff)) + 1;
    int firstEven = ramp;
    int lastEven = length - 1 - ramp;
    if (cut) {
        firstEven = std::max(firstEven, int(std::ceil(cutFrom + cutRadius + 1)));
        lastEven = std::min(lastEven, int(std::floor(cutTo - cutRadius - 2)));
    }
    // A stretch saves something only past a few pixels.
    if (lastEven - firstEven < 4)
        return {length, length, 0, false};
    return {length, firstEven + 1, length - lastEven, true};
}

} // namespace

QImage renderSoftGlow(QSize size, const SoftGlowShape &shape)
{
    return renderAt(size, shape, allOf(size.width()), allOf(size.height()));
}

SoftGlowPatches renderSoftGlowPatches(QSize size, const SoftGlowShape &shape)
{
    SoftGlowPatches result;
    if (size.isEmpty())
        return result;
    const double inverseSpread = 1 - shape.spread;
    const double falloff = inverseSpread * inverseSpread * shape.glowRadius + 2 * shape.cornerRadius;
    const bool cut = !shape.cutout.isEmpty();
    const QRectF &c = shape.cutout;
    const Axis across = axisOf(size.width(), falloff, cut, c.left(), c.right(), shape.cutoutRadius);
    const Axis down = axisOf(size.height(), falloff, cut, c.top(), c.bottom(), shape.cutoutRadius);
    result.image = renderAt(size, shape, across.sourcePixels(), down.sourcePixels());

    // Each axis in up to three parts: {source start, source length, target start, target length}.
    const auto parts = [](const Axis &axis) {
        QList<std::array<int, 4>> list;
        if (!axis.stretched) {
            list.append({0, axis.length, 0, axis.length});
            return list;
        }
        list.append({0, axis.before, 0, axis.before});
        list.append({axis.before, 1, axis.before, axis.length - axis.before - axis.after});
        list.append({axis.before + 1, axis.after, axis.length - axis.after, axis.after});
        return list;
    };
    for (const auto &[sy, sh, ty, th] : parts(down)) {
        for (const auto &[sx, sw, tx, tw] : parts(across)) {
            const QRect source(sx, sy, sw, sh);
            // The stretched middle of both axes is one pixel: left out when clear.
            const bool middle = across.stretched && down.stretched && sw == 1 && sh == 1;
            if (middle && qAlpha(result.image.pixel(sx, sy)) == 0)
                continue;
            result.patches.append({source, QRect(tx, ty, tw, th)});
        }
    }
    return result;
}
