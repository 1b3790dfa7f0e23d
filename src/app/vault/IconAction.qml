import QtQuick
import QtQuick.Controls
import Velandra

// A round icon button (copy, show/hide, close), reachable with Tab.
ToolButton {
    id: action

    property string glyph
    property color iconColor: Qt.alpha(ThemePalette.onSurface, 0.75)
    property string label

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: action.label

    contentItem: Icon {
        name: action.glyph
        size: 20
        color: action.iconColor
    }
    background: Rectangle {
        radius: 20
        color: action.hovered || action.visualFocus ? Qt.alpha(ThemePalette.onSurface, 0.08) : "transparent"
        border.width: action.visualFocus ? 2 : 0
        border.color: ThemePalette.primary
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
