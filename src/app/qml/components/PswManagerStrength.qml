import QtQuick
import Velandra

// One requirement line under a password field: green with a check when met, dimmed with a
// cross otherwise.
Row {
    id: requirement

    property bool met: false
    property string text
    property string icon: requirement.met ? "check_circle" : "cancel"
    readonly property color tint: requirement.met ? ThemePalette.success : Qt.alpha(ThemePalette.onSurface, 0.55)

    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: (requirement.met ? "Soddisfatto: " : "Non soddisfatto: ") + requirement.text

    Icon {
        name: requirement.icon
        size: 16
        color: requirement.tint
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        text: requirement.text
        color: requirement.tint
        font.pixelSize: 13
        anchors.verticalCenter: parent.verticalCenter
    }
}
