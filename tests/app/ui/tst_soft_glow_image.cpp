#include "app/ui/soft_glow_image.h"

#include <QPainter>
#include <QTest>

namespace {
// The nine-patch drawn as a scene graph node draws it, each patch scaled to its place.
QImage composed(QSize size, const SoftGlowPatches &glow)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const SoftGlowPatches::Patch &patch : glow.patches)
        painter.drawImage(patch.target, glow.image, patch.source);
    return image;
}
} // namespace

class TestSoftGlowImage : public QObject
{
    Q_OBJECT

private slots:
    // The glow is full strength in the middle, fades to nothing at the border of the area it
    // reaches (no hard edge around a shadow), is symmetric, and stays premultiplied.
    void fadesFromTheMiddleToNothingAtItsBorder()
    {
        const QColor color(40, 80, 200, 128);
        const QImage glow = renderSoftGlow(QSize(200, 160), {10, 20, 0, color, {}, 0});

        QCOMPARE(qAlpha(glow.pixel(100, 80)), 128);
        QCOMPARE(qBlue(glow.pixel(100, 80)), 100);
        for (int x = 0; x < glow.width(); ++x) {
            QVERIFY2(qAlpha(glow.pixel(x, 0)) <= 1, qPrintable(QString::number(x)));
            QCOMPARE(glow.pixel(x, 30), glow.pixel(glow.width() - 1 - x, 30));
        }
        for (int y = 0; y < glow.height(); ++y) {
            QVERIFY(qAlpha(glow.pixel(0, y)) <= 1);
            QCOMPARE(glow.pixel(30, y), glow.pixel(30, glow.height() - 1 - y));
        }
        for (int y = 0; y < glow.height(); ++y)
            for (int x = 0; x < glow.width(); ++x) {
                const QRgb p = glow.pixel(x, y);
                QVERIFY(qRed(p) <= qAlpha(p) && qGreen(p) <= qAlpha(p) && qBlue(p) <= qAlpha(p));
            }
    }

    // The cut-out rounded rectangle is clear inside (a translucent panel over it shows the
    // background, not the glow), leaves the glow outside it as it was, and has a soft edge.
    void cutoutClearsTheRoundedRectangleOnly()
    {
        const QColor color(255, 255, 255, 200);
        const QRectF panel(30, 30.3, 60, 40);
        const QImage whole = renderSoftGlow(QSize(120, 100), {15, 25, 0, color, {}, 0});
        const QImage cut = renderSoftGlow(QSize(120, 100), {15, 25, 0, color, panel, 10});

        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x) {
                const QPointF centre(x + 0.5, y + 0.5);
                if (panel.adjusted(3, 3, -3, -3).contains(centre))
                    QCOMPARE(qAlpha(cut.pixel(x, y)), 0);
                else if (!panel.adjusted(-1, -1, 1, 1).contains(centre))
                    QCOMPARE(cut.pixel(x, y), whole.pixel(x, y));
            }
        // The rounded corner: just inside the rectangle's corner but outside its arc.
        QVERIFY(qAlpha(cut.pixel(31, 31)) > 0);
        // The edge is anti-aliased: the pixel the border crosses is partly covered.
        const int edge = qAlpha(cut.pixel(50, 30));
        QVERIFY(edge > 0 && edge < qAlpha(whole.pixel(50, 30)));
    }

    // The nine-patch gives the very pixels of the whole image, from a small image, and
    // leaves a cut-out middle undrawn.
    void patchesGiveTheWholeImage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("glowRadius");
        QTest::addColumn<double>("spread");
        QTest::addColumn<QRectF>("cutout");
        QTest::addColumn<bool>("middleDrawn");
        // A panel's shadow, shifted down as the theme's offset shifts it.
        QTest::newRow("shadow under a panel") << QSize(900, 700) << 12.0 << 0.0 << QRectF(24, 32.5, 852, 652) << false;
        QTest::newRow("no cut-out") << QSize(600, 300) << 10.0 << 0.2 << QRectF() << true;
        QTest::newRow("too small to stretch") << QSize(40, 30) << 10.0 << 0.0 << QRectF(12, 12, 16, 6) << true;
    }
    void patchesGiveTheWholeImage()
    {
        QFETCH(QSize, size);
        QFETCH(double, glowRadius);
        QFETCH(double, spread);
        QFETCH(QRectF, cutout);
        QFETCH(bool, middleDrawn);
        const SoftGlowShape shape {glowRadius, 20 + glowRadius, spread, QColor(10, 20, 30, 90), cutout, 20};
        const QImage whole = renderSoftGlow(size, shape);
        const SoftGlowPatches glow = renderSoftGlowPatches(size, shape);
        QCOMPARE(composed(size, glow), whole);

        const QRect middle(size.width() / 2, size.height() / 2, 1, 1);
        const bool drawn = std::any_of(glow.patches.cbegin(), glow.patches.cend(),
            [&](const SoftGlowPatches::Patch &patch) { return patch.target.intersects(middle); });
        QCOMPARE(drawn, middleDrawn);
        if (!middleDrawn) // a panel's shadow: a small fraction of the whole area
            QVERIFY(glow.image.width() * glow.image.height() * 10 < size.width() * size.height());
    }
};

QTEST_GUILESS_MAIN(TestSoftGlowImage)
#include "tst_soft_glow_image.moc"
