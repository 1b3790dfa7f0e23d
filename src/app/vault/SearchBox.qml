import QtQuick
import QtQuick.Controls
import Velandra

// The desktop list's search box: a search icon and a borderless input on the input fill.
// Ctrl+F puts the focus in it; Escape in a filled box empties it first (an empty one lets
// Escape through to the screen).
Rectangle {
    id: box

    property alias text: input.text
    property string hint

    implicitWidth: 280
    implicitHeight: 44
    radius: 12
    color: ThemePalette.inputFill
    border.width: input.activeFocus ? 1.5 : 0
    border.color: ThemePalette.primary

    Icon {
        id: searchIcon

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 20
        color: input.activeFocus ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.6)
    }
    TextField {
        id: input

        objectName: "searchInput"
        anchors.left: searchIcon.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        background: null
        placeholderText: box.hint
        placeholderTextColor: Qt.alpha(ThemePalette.onSurface, 0.5)
        color: ThemePalette.onSurface
        selectionColor: Qt.alpha(ThemePalette.primary, 0.35)
        font.pixelSize: 15
        Accessible.name: box.hint
        Keys.onEscapePressed: event => {
            if (input.text === "") {
                event.accepted = false;
                return;
            }
            input.clear();
        }
    }

    Shortcut {
        sequence: "Ctrl+F"
        enabled: box.visible && box.enabled
        onActivated: input.forceActiveFocus(Qt.ShortcutFocusReason)
    }
}
