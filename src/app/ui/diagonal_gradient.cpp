/*
 * Paints a rounded rectangle over the item's current bounds, taking the gradient's two ends from
 * opposite corners on each paint.
 */
#include "app/ui/diagonal_gradient.h"

#include <QLinearGradient>
#include <QPainter>

DiagonalGradient::DiagonalGradient(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DiagonalGradient::paint(QPainter *painter)
{
    const QRectF area = boundingRect();
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    painter->setRenderHint(QPainter::Antialiasing);
    // The painter's default pen would draw an outline around the fill.
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(area, m_radius, m_radius);
}
