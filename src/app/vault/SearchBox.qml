import QtQuick
import QtQuick.Controls
import Velandra

// The desktop list's search box: a search icon and a borderless input on the input fill,
// and a clear button while there is text. Ctrl+F puts the focus in it; Escape in a filled
// box empties it first (an empty one lets Escape through to the screen).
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
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 4 : 12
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

    IconButton {
        id: clear

        objectName: "searchClear"
        visible: input.text !== ""
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        iconName: "close"
        label: "Cancella la ricerca"
        tint: Qt.alpha(ThemePalette.onSurface, 0.7)
        // A click empties the box and leaves the typing in it.
        focusPolicy: Qt.NoFocus
        onClicked: {
            input.clear();
            input.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    Shortcut {
        sequence: "Ctrl+F"
        enabled: box.visible && box.enabled
        onActivated: input.forceActiveFocus(Qt.ShortcutFocusReason)
    }
}
