import QtQuick
import Velandra

// One requirement line under a password field: green with a check when met, dimmed with a
// cross otherwise.
Row {
    id: requirement

    property bool met: false
    property string text
    property string icon: requirement.met ? "check_circle" : "cancel"
    // On the light theme's white glass the green and the 55 % grey would fall under a 4.5:1
    // contrast, so there both are taken darker.
    readonly property color tint: requirement.met
        ? (ThemePalette.dark ? ThemePalette.success : Qt.darker(ThemePalette.success, 1.5))
        : Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.55 : 0.7)

    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: (requirement.met ? "Soddisfatto: " : "Non soddisfatto: ") + requirement.text

    Icon {
        id: mark

        name: requirement.icon
        size: 16
        color: requirement.tint
        anchors.verticalCenter: parent.verticalCenter
    }
    // A long line (the reason a password is refused) wraps inside the width it was given.
    Text {
        width: Math.min(implicitWidth, Math.max(0, requirement.width - mark.width - requirement.spacing))
        wrapMode: Text.Wrap
        text: requirement.text
        color: requirement.tint
        font.pixelSize: 13
        anchors.verticalCenter: parent.verticalCenter
    }
}
