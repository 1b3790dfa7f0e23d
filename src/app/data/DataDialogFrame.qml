import QtQuick
import QtQuick.Controls
import Velandra

// The frame of the import and export dialogs: modal on the dimmed window, a click outside
// never closes it, Escape does unless `locked` (while a file is being read or written).
Popup {
    id: frame

    property bool locked: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    modal: true
    focus: true
    padding: 24
    closePolicy: frame.locked ? Popup.NoAutoClose : Popup.CloseOnEscape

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
