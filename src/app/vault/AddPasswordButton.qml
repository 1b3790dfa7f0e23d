import QtQuick
import Velandra

// "Nuova password": a 44-high button with a diagonal gradient from the primary colour to
// that colour turned by -25 degrees, glowing softly.
Item {
    id: button

    signal clicked()

    implicitWidth: content.implicitWidth + 36
    implicitHeight: 44
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Nuova password"
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()

    SoftGlow {
        anchors.fill: parent
        glowRadius: 10
        cornerRadius: 22
        color: Qt.alpha(ThemePalette.primary, 0.4)
    }
    DiagonalGradient {
        anchors.fill: parent
        radius: 12
        startColor: ThemePalette.primary
        endColor: ThemePalette.shiftHue(ThemePalette.primary, -25)
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: button.activeFocus ? 2 : 0
        border.color: ThemePalette.onSurface
    }
    Row {
        id: content

        anchors.centerIn: parent
        spacing: 6

        Icon {
            name: "add"
            size: 20
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: "Nuova password"
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
