import QtQuick
import Velandra

// Shows the notices of the Notices service at the bottom of the window: floating with
// rounded corners, or plain along the bottom edge. A new notice replaces the current one.
Item {
    id: toast

    property string text
    property bool floating: true

    anchors.fill: parent
    z: 1000

    Connections {
        target: Notices

        function onNoticeShown(text: string, durationMs: int, style: int) {
            toast.text = text;
            toast.floating = style === Notices.Floating;
            card.opacity = 1;
            hideTimer.interval = durationMs;
            hideTimer.restart();
        }

        function onHideRequested() {
            hideTimer.stop();
            card.opacity = 0;
        }
    }

    Timer {
        id: hideTimer

        onTriggered: card.opacity = 0
    }

    Rectangle {
        id: card

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: toast.floating ? 24 : 0
        width: toast.floating ? Math.min(560, parent.width - 32) : parent.width
        height: label.implicitHeight + 28
        radius: toast.floating ? 12 : 0
        color: ThemePalette.noticeBackground
        border.width: 1
        border.color: ThemePalette.glassBorder
        opacity: 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }

        // Read by screen readers, and by the tests that look for the notice on screen.
        readonly property string accessibleNoticeText: toast.text

        Accessible.role: Accessible.AlertMessage
        Accessible.name: toast.text

        Text {
            id: label

            anchors.fill: parent
            anchors.margins: 14
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            text: toast.text
            color: ThemePalette.noticeText
            font.pixelSize: 14
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }

        // A press puts the notice away without taking the click: the press goes on to the
        // control under the card (a save button it happens to cover), so a notice never
        // blocks what it lies over.
        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                card.opacity = 0;
                mouse.accepted = false;
            }
        }
    }
}
