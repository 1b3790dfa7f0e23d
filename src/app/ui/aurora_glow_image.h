#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <span>

// One soft light of the aurora: a disc whose colour fades linearly from its centre to
// transparent at its rim.
struct AuroraLight
{
    QPointF topLeft;
    double diameter = 0;
    QColor color;
    double opacity = 1;
};

// The aurora's lights laid over each other on a transparent image of `size`, then under a
// Gaussian blur of `deviation` pixels whose taps reach 2.5 deviations; beyond the edges the
// edge pixels continue. Premultiplied ARGB.
QImage renderAuroraGlow(QSize size, std::span<const AuroraLight> lights, double deviation);
