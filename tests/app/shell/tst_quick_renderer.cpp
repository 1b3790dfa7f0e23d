/*
 * Tests the choice between the software and the default renderer, and the search for a GPU render
 * node that can inform it. Both functions take their input as arguments, so the cases use a
 * made-up environment and a temporary folder and do not depend on the machine's own graphics.
 */
#include "app/shell/quick_renderer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestQuickRenderer : public QObject
{
    Q_OBJECT

private slots:
    // The software renderer only where there is no GPU, and never against a renderer the
    // environment already names.
    void choice_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<bool>("software");
        QTest::newRow("no GPU") << ""
                                << "" << false << true;
        QTest::newRow("a GPU") << ""
                               << "" << true << false;
        QTest::newRow("no GPU, OpenGL asked for") << "QSG_RHI_BACKEND"
                                                  << "opengl" << false << false;
        QTest::newRow("no GPU, a backend named") << "QT_QUICK_BACKEND"
                                                 << "rhi" << false << false;
        QTest::newRow("no GPU, the variable empty") << "QT_QUICK_BACKEND"
                                                    << "" << false << true;
    }
    void choice()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, gpu);
        QFETCH(bool, software);
        // Starts empty instead of copying the process environment, so a renderer variable set on
        // the test machine cannot change a row's outcome.
        QProcessEnvironment environment;
        if (!variable.isEmpty())
            environment.insert(variable, value);
        QCOMPARE(chooseQuickRenderer(environment, gpu) == QuickRenderer::Software, software);
    }

    // A render node counts; a card node alone (display only) or a missing folder does not.
    void renderNodes()
    {
        QTemporaryDir dri;
        QVERIFY(!hasGpuRenderNode(dri.filePath(QStringLiteral("absent"))));
        // Opening for writing creates the file. An ordinary empty file is enough to stand for a
        // device, as the search goes by what the folder lists and opens no real hardware.
        QFile card(dri.filePath(QStringLiteral("card0")));
        QVERIFY(card.open(QIODevice::WriteOnly));
        QVERIFY(!hasGpuRenderNode(dri.path()));
        QFile render(dri.filePath(QStringLiteral("renderD128")));
        QVERIFY(render.open(QIODevice::WriteOnly));
        // The card file is still there, so a render node must be found beside other entries.
        QVERIFY(hasGpuRenderNode(dri.path()));
    }
};

QTEST_GUILESS_MAIN(TestQuickRenderer)
#include "tst_quick_renderer.moc"
