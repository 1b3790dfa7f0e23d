#include "app/ui/soft_glow.h"

#include "app/ui/soft_glow_image.h"

#include <QPainter>

#include <cmath>

SoftGlowImage::SoftGlowImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, &SoftGlowImage::invalidate);
    connect(this, &QQuickItem::heightChanged, this, &SoftGlowImage::invalidate);
}

void SoftGlowImage::invalidate()
{
    m_image = {};
    update();
}

void SoftGlowImage::paint(QPainter *painter)
{
    const QSize size(int(std::ceil(width())), int(std::ceil(height())));
    if (m_image.isNull() || m_image.size() != size)
        m_image = renderSoftGlow(size, {m_glowRadius, m_cornerRadius, m_spread, m_color, m_cutout, m_cutoutRadius});
    painter->drawImage(QPointF(0, 0), m_image);
}
