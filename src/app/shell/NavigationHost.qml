import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Velandra

// Follows the Navigator: pages in a stack with the slide transitions, and pages presented
// as dialogs (bottom-anchored, 90 % of the window's height, over a dimmed barrier) in a
// second stack above, so the page under a dialog stays visible.
Item {
    id: host

    readonly property int duration: 300
    readonly property int sheetRadius: 24
    // The last control that had the keyboard focus. A dialog remembers it as its opener and
    // gives the focus back to it when it closes. The window's focus item at that moment
    // would not do: a busy button has disabled itself and dropped the focus meanwhile.
    property Item lastControl: null
    readonly property Item focusedItem: host.Window.activeFocusItem

    onFocusedItemChanged: {
        if (host.focusedItem && host.focusedItem.activeFocusOnTab)
            host.lastControl = host.focusedItem;
    }

    function setTransitions(view: StackView, kind: int) {
        const w = host.width;
        const h = host.height;
        let fromX = 0, fromY = 0;
        switch (kind) {
        case Navigator.SlideLeft: fromX = w; break;
        case Navigator.SlideRight: fromX = -w; break;
        case Navigator.SlideUpper: fromY = h; break;
        case Navigator.SlideDown: fromY = -h; break;
        }
        enterX.from = fromX; enterY.from = fromY;
        exitX.to = fromX; exitY.to = fromY;
        const ms = kind === Navigator.Instant ? 0 : host.duration;
        enterX.duration = enterY.duration = exitX.duration = exitY.duration = holdIn.duration = holdOut.duration = ms;
    }

    Connections {
        target: Navigator

        function onPushed(routeId: int, page: string, properties: var, transition: int, dialog: bool) {
            const view = (dialog || overlay.depth > 0) ? overlay : pages;
            host.setTransitions(view, transition);
            if (dialog) {
                view.push(dialogFrame, { routeId: routeId, pageUrl: Navigator.pageUrl(page), pageProperties: properties,
                                         opener: host.lastControl });
            } else {
                const props = Object.assign({}, properties);
                view.push(Navigator.pageUrl(page), props);
            }
        }

        function onReplacedAll(routeId: int, page: string, properties: var, transition: int) {
            overlay.clear(StackView.Immediate);
            host.setTransitions(pages, transition);
            if (pages.depth === 0)
                pages.push(Navigator.pageUrl(page), properties, StackView.Immediate);
            else
                pages.replace(null, Navigator.pageUrl(page), properties);
        }

        function onPopped(routeId: int, dialog: bool) {
            if (overlay.depth > 1)
                overlay.pop();
            else if (overlay.depth === 1)
                overlay.clear(StackView.PopTransition); // pop() never removes a stack's last item
            else
                pages.pop();
        }
    }

    // The slide transitions. A new page slides in over the old one, which stays still; on
    // the way back the top page slides out the way it came.
    Transition {
        id: slideIn

        ParallelAnimation {
            NumberAnimation { id: enterX; property: "x"; to: 0; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
            NumberAnimation { id: enterY; property: "y"; to: 0; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
        }
    }
    Transition {
        id: holdStill

        PauseAnimation { id: holdIn }
    }
    Transition {
        id: slideOut

        ParallelAnimation {
            NumberAnimation { id: exitX; property: "x"; from: 0; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
            NumberAnimation { id: exitY; property: "y"; from: 0; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
        }
    }
    Transition {
        id: holdStillOut

        PauseAnimation { id: holdOut }
    }

    StackView {
        id: pages

        objectName: "pageStack"
        anchors.fill: parent
        // Under a dialog the page is out of the Tab chain, as it is out of reach of the mouse.
        enabled: !Navigator.dialogShown
        pushEnter: slideIn
        pushExit: holdStill
        popEnter: holdStillOut
        popExit: slideOut
        replaceEnter: slideIn
        replaceExit: holdStill
    }

    Rectangle {
        id: barrier

        anchors.fill: parent
        color: "black"
        // The navigator's own state: a stack cleared with a transition can go on counting
        // its last item, and a barrier left up would swallow every click.
        opacity: Navigator.dialogShown ? 0.45 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: host.duration } }

        MouseArea {
            anchors.fill: parent
            // The barrier is modal: clicks do not reach the page below.
        }
    }

    StackView {
        id: overlay

        objectName: "dialogStack"
        anchors.fill: parent
        pushEnter: slideIn
        pushExit: holdStill
        popEnter: holdStillOut
        popExit: slideOut
        replaceEnter: slideIn
        replaceExit: holdStill
    }

    Component.onCompleted: {
        const routes = Navigator.routeList();
        for (let i = 0; i < routes.length; ++i) {
            const r = routes[i];
            if (r.dialog)
                overlay.push(dialogFrame, { routeId: r.routeId, pageUrl: Navigator.pageUrl(r.page), pageProperties: r.properties }, StackView.Immediate);
            else
                (overlay.depth > 0 ? overlay : pages).push(Navigator.pageUrl(r.page), r.properties, StackView.Immediate);
        }
    }

    // Qt 6.4 crashes when a window is torn down with pages still on a StackView (focus
    // clean-up on a half-destroyed window), so the stacks are emptied first.
    Component.onDestruction: {
        overlay.clear(StackView.Immediate);
        pages.clear(StackView.Immediate);
    }

    Component {
        id: dialogFrame

        Item {
            id: frame

            property int routeId
            property Item opener
            property url pageUrl
            property var pageProperties: ({})

            // A soft shadow over the page above the sheet's top edge.
            Rectangle {
                anchors.bottom: dialogPage.top
                width: parent.width
                height: 28
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.35) }
                }
            }

            // The sheet's own surface, so that a page drawing no background of its own (the
            // account sheet is a translucent panel) stays readable over the page under it.
            Rectangle {
                anchors.top: dialogPage.top
                anchors.horizontalCenter: dialogPage.horizontalCenter
                width: dialogPage.width
                height: dialogPage.height + radius
                // qmllint disable unqualified
                radius: host.sheetRadius
                // qmllint enable unqualified
                color: ThemePalette.backgroundBase
            }

            Loader {
                id: dialogPage

                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                height: parent.height * 0.9
                clip: true
                // A sheet: rounded top corners over the page it came up from. The software
                // renderer draws no shader effect (it would draw the sheet not at all), so
                // there the corners stay square. The linter of Qt 6.4 cannot resolve ids of
                // this file inside the effect's Component, which QML itself does.
                layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                // qmllint disable unqualified
                layer.effect: OpacityMask {
                    maskSource: Item {
                        width: dialogPage.width
                        height: dialogPage.height

                        Rectangle {
                            width: parent.width
                            height: parent.height + radius
                            radius: host.sheetRadius
                        }
                    }
                }
                // qmllint enable unqualified
                Component.onCompleted: dialogPage.setSource(frame.pageUrl, frame.pageProperties)
                // The page under the sheet is disabled and drops the keyboard focus: unless the
                // sheet's page took it for a field of its own, the page gets it, so Escape and
                // its other keys reach it.
                onLoaded: {
                    for (let it = host.Window.activeFocusItem; it; it = it.parent) {
                        if (it === dialogPage)
                            return;
                    }
                    dialogPage.item.forceActiveFocus(Qt.OtherFocusReason);
                }
            }

            Rectangle {
                // The grab handle: reads as a sheet that can go back down (Escape).
                anchors.top: dialogPage.top
                anchors.topMargin: 10
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 5
                radius: 2.5
                color: ThemePalette.onSurfaceVariant
                opacity: 0.5
            }

            Keys.onEscapePressed: Navigator.popTo(frame.routeId)

            Connections {
                target: Navigator

                function onPopped(routeId: int, dialog: bool) {
                    if (routeId === frame.routeId)
                        giveFocusBack.start();
                }
            }

            // The focus goes back to the opener once the page below is enabled again, which
            // happens right after the pop is announced.
            Timer {
                id: giveFocusBack

                interval: 0
                onTriggered: {
                    if (frame.opener)
                        frame.opener.forceActiveFocus(Qt.OtherFocusReason);
                }
            }
        }
    }
}
