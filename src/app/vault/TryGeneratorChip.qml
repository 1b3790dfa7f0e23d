import QtQuick
import Velandra

// "Prova il generatore": a small rounded chip in the primary colour with a magic wand.
Rectangle {
    id: chip

    signal clicked()

    implicitWidth: content.implicitWidth + 24
    implicitHeight: 32
    radius: 16
    color: Qt.alpha(ThemePalette.primary, 0.14)
    border.width: chip.activeFocus ? 2 : 1
    border.color: Qt.alpha(ThemePalette.primary, chip.activeFocus ? 1 : 0.4)
    activeFocusOnTab: true
    objectName: "tryGeneratorChip"
    Accessible.role: Accessible.Button
    Accessible.name: "Prova il generatore"
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()
    Keys.onSpacePressed: chip.clicked()

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 6

        Icon {
            name: "auto_fix_high"
            size: 16
            color: ThemePalette.primary
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: "Prova il generatore"
            color: ThemePalette.primary
            font.pixelSize: 13
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
