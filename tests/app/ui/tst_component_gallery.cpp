/*
 * Loads the gallery page into a real window and turns any warning raised meanwhile into a test
 * failure.
 */
#include "../support/drawing_services.h"
#include "app/shell/app_root.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

class TestComponentGallery : public QObject
{
    Q_OBJECT

private slots:
    // Every shared component, in every state the gallery shows, builds without a warning.
    void galleryLoadsCleanly()
    {
        // Set before the engine exists, so warnings from loading count too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Declared before the engine and so destroyed after it: the published objects outlive the
        // QML that uses them.
        DrawingServices services;
        QQmlApplicationEngine engine;
        AppRoot::prepareEngine(engine);
        engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                          "ApplicationWindow { width: 1100; height: 700; visible: true\n"
                                          "  Loader { anchors.fill: parent; source: \"" VELANDRA_GALLERY_QML "\" } }"));
        // A gallery that fails to load still leaves this root window; the Loader's warning is what
        // fails the test.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Gives warnings raised after the first frame time to arrive.
        QTest::qWait(100);
    }
};

QTEST_MAIN(TestComponentGallery)
#include "tst_component_gallery.moc"
