/*
 * Draws the lights from a cached image and renders that image again only when something it depends
 * on has changed. The setters and the item's size signals drop the cache and schedule a repaint;
 * the next paint converts the QML maps to AuroraLight values and calls renderAuroraGlow.
 */
#include "app/ui/aurora_glow.h"

#include "app/ui/aurora_glow_image.h"

#include <QPainter>

#include <cmath>
#include <vector>

AuroraGlow::AuroraGlow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, &AuroraGlow::invalidate);
    connect(this, &QQuickItem::heightChanged, this, &AuroraGlow::invalidate);
}

void AuroraGlow::setLights(const QVariantList &lights)
{
    if (lights == m_lights)
        return;
    m_lights = lights;
    invalidate();
    emit lightsChanged();
}

void AuroraGlow::setDeviation(qreal deviation)
{
    if (qFuzzyCompare(deviation, m_deviation))
        return;
    m_deviation = deviation;
    invalidate();
    emit deviationChanged();
}

void AuroraGlow::invalidate()
{
    m_image = {};
    update();
}

void AuroraGlow::paint(QPainter *painter)
{
    // Rounded up so that a fractional size is fully covered: 100.2 by 50 gives an image of 101 by
    // 50.
    const QSize size(int(std::ceil(width())), int(std::ceil(height())));
    if (m_image.isNull() || m_image.size() != size) {
        std::vector<AuroraLight> lights;
        lights.reserve(size_t(m_lights.size()));
        // A missing key reads as zero, which gives a light without a diameter and so nothing to
        // draw; a missing opacity counts as 1.
        for (const QVariant &entry : std::as_const(m_lights)) {
            const QVariantMap light = entry.toMap();
            lights.push_back(
                {QPointF(light.value("x").toReal(), light.value("y").toReal()), light.value("diameter").toReal(),
                    light.value("color").value<QColor>(), light.value("opacity", 1.0).toReal()});
        }
        m_image = renderAuroraGlow(size, lights, m_deviation);
    }
    painter->drawImage(QPointF(0, 0), m_image);
}
