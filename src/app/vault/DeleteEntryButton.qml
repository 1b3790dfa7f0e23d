import QtQuick
import QtQuick.Controls
import Velandra

// The details screen's delete button: square, red-tinted, a delete icon in light red.
ToolButton {
    id: button

    implicitWidth: 50
    implicitHeight: 50
    focusPolicy: Qt.StrongFocus
    Accessible.name: "Elimina password"

    contentItem: Icon {
        name: "delete_outline"
        size: 22
        color: "#EF5350"
    }
    background: Rectangle {
        radius: 12
        color: Qt.alpha("#EF5350", button.hovered ? 0.22 : 0.14)
        border.width: button.visualFocus ? 2 : 1
        border.color: Qt.alpha("#EF5350", button.visualFocus ? 0.9 : 0.3)
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
