import QtQuick
import QtQuick.Controls
import Velandra

// A round 40 by 40 button showing one icon (copy, close, back), named for screen readers
// by `label`.
ToolButton {
    id: button

    property string iconName
    property string label
    property color tint: ThemePalette.onSurface

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: button.label
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    contentItem: Icon {
        name: button.iconName
        size: 20
        color: button.tint
    }
    background: Rectangle {
        radius: 20
        color: button.down ? Qt.alpha(ThemePalette.onSurface, 0.14)
                           : button.hovered || button.visualFocus ? Qt.alpha(ThemePalette.onSurface, 0.08) : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: ThemePalette.primary
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
