/*
 * Checks that a click on a notice also reaches the button beneath it, using a small QML window
 * built in place. The button counts its presses in a window property, which the test reads after
 * each click. The notice is shown through the shared notices service, and the click is sent to the
 * window at the button's centre, so normal event delivery decides which items receive it.
 */
#include "../support/drawing_services.h"
#include "app/shell/app_root.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelandraPlugin)

class TestNoticeClicks : public QObject
{
    Q_OBJECT

private slots:
    // A notice lying over a button (the editor's save button under an 8-second notice)
    // neither swallows the click nor stays: the button is pressed once and the notice goes.
    void aClickOnANoticeReachesTheControlUnderIt()
    {
        DrawingServices services;
        QQmlApplicationEngine engine;
        AppRoot::prepareEngine(engine);
        // Toast is declared last, so it is stacked above the button. The window counts the presses
        // itself, which would reveal a click delivered twice.
        engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\nimport Velandra\n"
                                          "ApplicationWindow { width: 800; height: 600; visible: true\n"
                                          "  property int saves: 0\n"
                                          "  Button { objectName: 'save'; text: 'Salva'; width: 200; height: 48\n"
                                          "    anchors.horizontalCenter: parent.horizontalCenter\n"
                                          "    anchors.bottom: parent.bottom; anchors.bottomMargin: 30\n"
                                          "    onClicked: saves += 1 }\n"
                                          "  Toast {} }"));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *save = window->findChild<QQuickItem *>(QStringLiteral("save"));
        QVERIFY(save);
        QQuickItem *card = nullptr;
        // The card is recognised by having the property at all, since no notice has been shown yet
        // and there is no text to search for.
        for (QQuickItem *child : window->findChildren<QQuickItem *>()) {
            if (child->property("accessibleNoticeText").isValid())
                card = child;
        }
        QVERIFY(card);

        services.notices.show(QStringLiteral("Voce salvata."), 8000);
        // Waits out any fade-in, so that the click meets a fully shown notice.
        QTRY_COMPARE(card->opacity(), 1.0);
        const QPointF centre = save->mapToScene(QPointF(save->width() / 2, save->height() / 2));
        QVERIFY(card->mapRectToScene(card->boundingRect()).contains(centre)); // the fixture shows the overlap
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(window->property("saves").toInt(), 1);
        // The notice was given 8 seconds and this wait lasts 5 by default, so a notice that
        // ignored the click would normally still be visible when it ends.
        QTRY_VERIFY(!card->isVisible());

        // With the notice gone the button takes its clicks as before.
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(window->property("saves").toInt(), 2);
    }
};

QTEST_MAIN(TestNoticeClicks)
#include "tst_notice_clicks.moc"
