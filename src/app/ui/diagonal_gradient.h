#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A rounded rectangle filled with a linear gradient from its top left corner to its bottom
// right one. Painted with QPainter, so both the GPU and the software renderer draw it without
// a shader of its own (the effects module's LinearGradient needs one, and a mask layer).
class DiagonalGradient : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY appearanceChanged)

public:
    explicit DiagonalGradient(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal value) { change(m_radius, value); }
    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &value) { change(m_startColor, value); }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &value) { change(m_endColor, value); }

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    template<typename T> void change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        update();
        emit appearanceChanged();
    }

    qreal m_radius = 0;
    QColor m_startColor;
    QColor m_endColor;
};
