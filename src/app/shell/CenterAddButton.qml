import QtQuick
import Velandra

// The round add button in the middle of the bottom bar, rising above its upper edge.
Item {
    id: button

    signal tapped()

    implicitWidth: 64
    implicitHeight: 64
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Aggiungi password"
    Keys.onReturnPressed: button.tapped()
    Keys.onSpacePressed: button.tapped()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ThemePalette.primary }
            GradientStop { position: 1; color: ThemePalette.shiftHue(ThemePalette.primary, -30) }
        }
        border.width: button.activeFocus ? 3 : 4
        border.color: button.activeFocus ? ThemePalette.onSurface : ThemePalette.backgroundBase
        scale: mouse.pressed ? 0.94 : 1

        Behavior on scale { NumberAnimation { duration: 100 } }

        Icon {
            anchors.centerIn: parent
            name: "add"
            size: 32
            color: "white"
        }
    }

    MouseArea {
        id: mouse

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
