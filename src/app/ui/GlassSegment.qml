import QtQuick
import Velandra

// One segment of a GlassSegmented control.
Rectangle {
    id: segment

    // { icon: "<material icon name>", label: "...", value: <any> }
    required property var option
    required property bool selected

    signal chosen(var value)

    radius: 9
    color: segment.selected ? ThemePalette.primary : "transparent"
    Behavior on color { ColorAnimation { duration: 150 } }

    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: segment.option.label
    Accessible.checked: segment.selected
    Keys.onSpacePressed: segment.chosen(segment.option.value)
    Keys.onReturnPressed: segment.chosen(segment.option.value)

    Row {
        anchors.centerIn: parent
        spacing: 6

        Icon {
            name: segment.option.icon || ""
            visible: name !== ""
            size: 18
            color: segment.selected ? "white" : Qt.alpha(ThemePalette.onSurface, 0.55)
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        Text {
            text: segment.option.label
            font.pixelSize: 14
            font.weight: segment.selected ? Font.DemiBold : Font.Medium
            color: segment.selected ? "white" : Qt.alpha(ThemePalette.onSurface, 0.65)
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: segment.radius
        color: "transparent"
        border.width: segment.activeFocus ? 2 : 0
        border.color: segment.selected ? "white" : ThemePalette.primary
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: segment.chosen(segment.option.value)
    }
}
