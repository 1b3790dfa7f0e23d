import QtQuick
import QtQuick.Controls
import Velandra

// The frame of the two update dialogs: centred and modal on the dimmed window, at its root
// so it opens over whatever screen shows. Each dialog says what may close it.
Popup {
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    modal: true
    focus: true
    padding: 24

    Overlay.modal: Rectangle {
        color: Qt.alpha("black", 0.45)
    }

    background: Rectangle {
        radius: 20
        color: ThemePalette.surface
        border.width: 1
        border.color: ThemePalette.glassBorder
    }
}
