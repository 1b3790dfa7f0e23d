#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The aurora's soft lights, blurred, drawn at the item's own size (the background draws it
// small and scales it up). Computed on the CPU once per change of size or colour: the
// effects module would instead build its blur shader on every launch and, without a GPU,
// run it in software.
class AuroraGlow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    // Each light: {x, y, diameter, color, opacity}, in the item's pixels.
    Q_PROPERTY(QVariantList lights READ lights WRITE setLights NOTIFY lightsChanged)
    Q_PROPERTY(qreal deviation READ deviation WRITE setDeviation NOTIFY deviationChanged)

public:
    explicit AuroraGlow(QQuickItem *parent = nullptr);

    QVariantList lights() const { return m_lights; }
    void setLights(const QVariantList &lights);
    qreal deviation() const { return m_deviation; }
    void setDeviation(qreal deviation);

    void paint(QPainter *painter) override;

signals:
    void lightsChanged();
    void deviationChanged();

private:
    void invalidate();

    QVariantList m_lights;
    qreal m_deviation = 0;
    QImage m_image;
};
