#include "app/ui/aurora_glow_image.h"

#include <QTest>

#include <array>

namespace {

double alphaSum(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

class TestAuroraGlowImage : public QObject
{
    Q_OBJECT

private slots:
    // Blurring spreads a light without adding or losing any of it, keeps it centred, and
    // keeps the colour premultiplied (no channel above the alpha).
    void blurSpreadsALightWithoutLosingIt()
    {
        const std::array lights {AuroraLight {QPointF(30, 30), 20, QColor(200, 100, 50), 0.8}};
        const QImage sharp = renderAuroraGlow(QSize(80, 80), lights, 0);
        const QImage soft = renderAuroraGlow(QSize(80, 80), lights, 4);

        QVERIFY(qAlpha(sharp.pixel(40, 40)) > qAlpha(soft.pixel(40, 40)));
        QVERIFY(qAbs(alphaSum(sharp) - alphaSum(soft)) / alphaSum(sharp) < 0.01);
        QCOMPARE(qAlpha(soft.pixel(40 - 12, 40)), qAlpha(soft.pixel(40 + 11, 40)));
        QCOMPARE(qAlpha(soft.pixel(40, 40 - 12)), qAlpha(soft.pixel(40, 40 + 11)));
        for (int y = 0; y < soft.height(); ++y) {
            for (int x = 0; x < soft.width(); ++x) {
                const QRgb p = soft.pixel(x, y);
                QVERIFY(qRed(p) <= qAlpha(p) && qGreen(p) <= qAlpha(p) && qBlue(p) <= qAlpha(p));
            }
        }
        const QRgb centre = soft.pixel(40, 40);
        QVERIFY(qAbs(qRed(centre) * 255 / qAlpha(centre) - 200) <= 2);
    }

    // Past the edges the edge pixels continue: a light that covers the image does not darken
    // towards the window's border.
    void edgesDoNotDarken()
    {
        const std::array lights {AuroraLight {QPointF(20 - 10000, 15 - 10000), 20000, QColor(Qt::white), 1}};
        const QImage soft = renderAuroraGlow(QSize(40, 30), lights, 6);
        QVERIFY(qAbs(qAlpha(soft.pixel(0, 0)) - qAlpha(soft.pixel(20, 15))) <= 3);
    }
};

QTEST_GUILESS_MAIN(TestAuroraGlowImage)
#include "tst_aurora_glow_image.moc"
