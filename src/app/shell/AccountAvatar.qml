import QtQuick
import Velandra

// The signed-in account's round badge: its initials on the primary colour. Where it is
// tappable (the dashboard's header) it opens the account sheet.
Rectangle {
    id: avatar

    property string initials
    property string label
    property real size: 40
    property bool tappable: false

    signal tapped()

    implicitWidth: avatar.size
    implicitHeight: avatar.size
    radius: avatar.size / 2
    color: ThemePalette.primary
    border.width: avatar.activeFocus ? 2 : 0
    border.color: ThemePalette.onSurface
    activeFocusOnTab: avatar.tappable
    Accessible.role: avatar.tappable ? Accessible.Button : Accessible.Graphic
    Accessible.name: avatar.label
    Keys.onReturnPressed: avatar.tapped()
    Keys.onSpacePressed: avatar.tapped()

    Text {
        anchors.centerIn: parent
        text: avatar.initials
        color: "white"
        font.pixelSize: avatar.size * 0.4
        font.weight: Font.Bold
    }

    MouseArea {
        anchors.fill: parent
        enabled: avatar.tappable
        cursorShape: avatar.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: avatar.tapped()
    }
}
