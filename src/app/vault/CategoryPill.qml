import QtQuick
import Velandra

// A category's name in a small rounded pill of the primary colour, with its icon when given.
Rectangle {
    id: pill

    property string text
    property string icon

    implicitWidth: content.implicitWidth + 16
    implicitHeight: 22
    radius: 11
    color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.18 : 0.12)

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 4

        Icon {
            visible: pill.icon !== ""
            name: pill.icon
            size: 13
            color: ThemePalette.primary
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: pill.text
            color: ThemePalette.primary
            font.pixelSize: 11
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
