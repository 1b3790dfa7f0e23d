#pragma once

#include <QColor>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// A soft rectangular glow drawn over the item's whole area (see renderSoftGlow), computed
// on the CPU once per change of size or shape, as a nine-patch (renderSoftGlowPatches): a
// small texture, and nothing drawn where the glow is cut away under a panel. The effects
// module's RectangularGlow is a shader of its own, which a machine without a GPU compiles
// and runs in software, and which the software renderer cannot draw at all. SoftGlow.qml
// places it around a rectangle.
class SoftGlowImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(QRectF cutout READ cutout WRITE setCutout NOTIFY shapeChanged)
    Q_PROPERTY(qreal cutoutRadius READ cutoutRadius WRITE setCutoutRadius NOTIFY shapeChanged)

public:
    explicit SoftGlowImage(QQuickItem *parent = nullptr);

    qreal glowRadius() const { return m_glowRadius; }
    void setGlowRadius(qreal value) { change(m_glowRadius, value); }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal value) { change(m_cornerRadius, value); }
    qreal spread() const { return m_spread; }
    void setSpread(qreal value) { change(m_spread, value); }
    QColor color() const { return m_color; }
    void setColor(const QColor &value) { change(m_color, value); }
    QRectF cutout() const { return m_cutout; }
    void setCutout(const QRectF &value) { change(m_cutout, value); }
    qreal cutoutRadius() const { return m_cutoutRadius; }
    void setCutoutRadius(qreal value) { change(m_cutoutRadius, value); }

signals:
    void shapeChanged();

private:
    template<typename T> void change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        invalidate();
        emit shapeChanged();
    }
    void invalidate();
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

    qreal m_glowRadius = 0;
    qreal m_cornerRadius = 0;
    qreal m_spread = 0;
    QColor m_color = Qt::white;
    QRectF m_cutout;
    qreal m_cutoutRadius = 0;
    bool m_changed = true; // the node is to be made again
};
