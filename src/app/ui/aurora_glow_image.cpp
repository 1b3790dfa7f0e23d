/*
 * Renders the glow in three steps on a buffer of float pixels: the lights are composited in list
 * order, the buffer is blurred along rows and then along columns, and the result is rounded to 8
 * bits per channel. Colours stay premultiplied from start to finish, so the blur can average
 * channels independently without transparent pixels darkening the edges. Rounding happens only
 * once, at the end, which keeps the faint gradients smooth.
 */
#include "app/ui/aurora_glow_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Pixel = std::array<float, 4>; // premultiplied r, g, b, a in 0..1

std::vector<Pixel> drawLights(QSize size, std::span<const AuroraLight> lights)
{
    std::vector<Pixel> pixels(size_t(size.width()) * size_t(size.height()), Pixel {});
    for (const AuroraLight &light : lights) {
        const double radius = light.diameter / 2;
        if (radius <= 0)
            continue;
        const QPointF centre = light.topLeft + QPointF(radius, radius);
        const std::array<float, 3> rgb {
            float(light.color.redF()), float(light.color.greenF()), float(light.color.blueF())};
        const double opacity = light.opacity * light.color.alphaF();
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Sampled at the pixel's centre, as a drawn gradient is.
                const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                // Falls linearly to zero at the rim. With opacity 0.8 and diameter 100, a pixel 25
                // from the centre gets 0.8 * (1 - 25 / 50) = 0.4.
                const float alpha = float(opacity * std::max(0.0, 1 - distance / radius));
                if (alpha <= 0)
                    continue;
                Pixel &p = pixels[size_t(y) * size_t(size.width()) + size_t(x)];
                // Source over what lies below.
                for (int c = 0; c < 3; ++c)
                    p[c] = rgb[c] * alpha + p[c] * (1 - alpha);
                p[3] = alpha + p[3] * (1 - alpha);
            }
        }
    }
    return pixels;
}

// The deviation must be above zero, since it is divided by below; the caller skips the blur
// otherwise.
std::vector<float> gaussianWeights(double deviation)
{
    // A deviation of 4 gives a reach of 10 and so 21 weights, with the centre at index 10.
    const int reach = int(std::ceil(deviation * 2.5));
    std::vector<float> weights(size_t(2 * reach + 1));
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const double w = std::exp(-double(i * i) / (2 * deviation * deviation));
        weights[size_t(i + reach)] = float(w);
        sum += w;
    }
    // Scaled to a sum of 1, so the blur spreads the light without brightening or dimming it as a
    // whole.
    for (float &w : weights)
        w = float(w / sum);
    return weights;
}

// One pass along rows (step 1) or columns (step = width), clamping at the edges.
void blurPass(const std::vector<Pixel> &in, std::vector<Pixel> &out, int lines, int length, size_t lineStep,
    size_t step, const std::vector<float> &weights)
{
    const int reach = int(weights.size() / 2);
    for (int line = 0; line < lines; ++line) {
        const size_t base = size_t(line) * lineStep;
        for (int i = 0; i < length; ++i) {
            Pixel sum {};
            for (int k = -reach; k <= reach; ++k) {
                // Near an edge the border pixel is counted again for each tap that falls outside.
                const int at = std::clamp(i + k, 0, length - 1);
                const Pixel &p = in[base + size_t(at) * step];
                const float w = weights[size_t(k + reach)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += p[c] * w;
            }
            out[base + size_t(i) * step] = sum;
        }
    }
}

} // namespace

QImage renderAuroraGlow(QSize size, std::span<const AuroraLight> lights, double deviation)
{
    if (size.isEmpty())
        return {};
    std::vector<Pixel> pixels = drawLights(size, lights);
    if (deviation > 0) {
        const std::vector<float> weights = gaussianWeights(deviation);
        // A pass can't write into its own input, because later pixels still read their unblurred
        // neighbours.
        std::vector<Pixel> across(pixels.size());
        const auto width = size_t(size.width());
        blurPass(pixels, across, size.height(), size.width(), width, 1, weights);
        // The roles swap for the columns: lines start one pixel apart and steps go a full row
        // down. At width 10, entry 2 of column 3 is index 3 + 2 * 10 = 23.
        blurPass(across, pixels, size.width(), size.height(), 1, width, weights);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Pixel &p = pixels[size_t(y) * size_t(size.width()) + size_t(x)];
            const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            // qRgba only packs the bytes, which fits the image format because the channels are
            // already premultiplied.
            line[x] = qRgba(byte(p[0]), byte(p[1]), byte(p[2]), byte(p[3]));
        }
    }
    return image;
}
