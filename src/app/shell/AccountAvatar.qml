import QtQuick
import Velandra

// The signed-in account's round badge: its initials on the primary colour.
Rectangle {
    id: avatar

    property string initials
    property string label
    property real size: 40

    implicitWidth: avatar.size
    implicitHeight: avatar.size
    radius: avatar.size / 2
    color: ThemePalette.primary
    Accessible.role: Accessible.Graphic
    Accessible.name: avatar.label

    Text {
        anchors.centerIn: parent
        text: avatar.initials
        color: "white"
        font.pixelSize: avatar.size * 0.4
        font.weight: Font.Bold
    }
}
