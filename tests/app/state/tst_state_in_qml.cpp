/*
 * Hands two state objects made in C++ to QML and checks that bindings to them by type name see
 * later changes. Both objects sit on the outer stack while the engine lives in an inner block, so
 * the last check runs after the engine is destroyed.
 */
#include "app/shell/app_root.h"
#include "app/shell/app_services.h"
#include "app/state/breach_check_cache.h"
#include "app/state/tray_window_notifier.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

// QML reaches the shared state objects by type: the very instances C++ made, still owned
// by C++ and followed live.
class TestStateInQml : public QObject
{
    Q_OBJECT

private slots:
    void singletonsAreTheInstancesCppPublished()
    {
        TrayWindowNotifier tray(nullptr);
        BreachCheckCache breaches(nullptr);
        AppServices services;
        services.trayWindow = &tray;
        services.breaches = &breaches;
        // Published before any QML is created, because the bindings read the singletons as soon as
        // the component is instantiated.
        AppServices::publish(services);
        {
            QQmlApplicationEngine engine;
            AppRoot::prepareEngine(engine);
            QQmlComponent component(&engine);
            component.setData("import QtQml\nimport Velandra\nQtObject {\n"
                              "  property bool inTray: TrayWindowNotifier.inTray\n"
                              "  property bool hasResults: BreachCheckCache.hasResults\n}\n",
                QUrl());
            // A compile error in the text above shows up here as a null object. The caller owns
            // what create() returns; declared after the engine, it is destroyed first.
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QCOMPARE(object->property("inTray").toBool(), false);
            tray.setInTray(true);
            // An empty update still counts as a result: hasResults turns true.
            breaches.update({});
            QCOMPARE(object->property("inTray").toBool(), true);
            QCOMPARE(object->property("hasResults").toBool(), true);
        }
        // The engine is gone; the objects it was handed are not.
        tray.setInTray(false);
        QCOMPARE(tray.inTray(), false);
    }
};

QTEST_MAIN(TestStateInQml)
#include "tst_state_in_qml.moc"
