#include "../support/drawing_services.h"
#include "app/shell/app_root.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

class TestMainQml : public QObject
{
    Q_OBJECT

private slots:
    // The window the user sees loads with no QML warning or error at all: a broken
    // binding or a missing type fails here instead of showing an empty window.
    void loadsCleanlyAsTheVelandraWindow()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        DrawingServices services;
        services.navigator.replaceAll(AppRoot::initialPage(), {}, Navigator::Instant);
        QQmlApplicationEngine engine;
        AppRoot::prepareEngine(engine);
        QList<QQmlError> qmlWarnings;
        connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError> &w) { qmlWarnings += w; });

        engine.load(AppRoot::mainQmlUrl());
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Velandra"));
        window->show(); // start-up decides when (a launch by autostart stays hidden)
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(50); // let deferred bindings and first-frame work report
        for (const QQmlError &w : std::as_const(qmlWarnings))
            qCritical("%s", qPrintable(w.toString()));
        QVERIFY(qmlWarnings.isEmpty());
    }
};

QTEST_MAIN(TestMainQml)
#include "tst_main_qml.moc"
