import QtQuick
import QtQuick.Controls
import Velandra

// An on/off switch drawn by the app itself: a rounded track, in the primary colour when on,
// with a round knob that slides across. Qt's own style drew its indicator as two plain
// squares under the software renderer. It does not move by itself: a click or Space asks
// with `toggleRequested` and the switch shows `on`, so an owner can refuse a change. A ring
// shows the keyboard focus.
AbstractButton {
    id: control

    property bool on: false

    signal toggleRequested(bool on)

    implicitWidth: 46
    implicitHeight: 28
    padding: 0
    checkable: false
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: control.on
    onClicked: control.toggleRequested(!control.on)

    contentItem: Item {}

    // No ids inside: Qt defers building the background, and an id would undo that.
    background: Rectangle {
        radius: height / 2
        color: control.on ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.22 : 0.18)
        border.width: control.on ? 0 : 1
        border.color: Qt.alpha(ThemePalette.onSurface, 0.25)
        opacity: control.enabled ? 1 : 0.45
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            // The keyboard focus: a ring just outside the track.
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: ThemePalette.onSurface
            visible: control.visualFocus
        }

        Rectangle {
            readonly property real inset: 3

            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: control.on ? parent.width - width - inset : inset
            color: control.on ? "white" : (ThemePalette.dark ? "#E6E6EA" : "white")
            border.width: control.on ? 0 : 1
            border.color: Qt.alpha("black", 0.12)
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
}
