import QtQuick
import QtQuick.Layouts
import Velandra

// One item of the desktop navigation rail: light red when destructive, the primary colour
// with a tinted background and border when selected, a dimmed on-surface colour otherwise.
// A `badge` (a number) shows at the end in a pill of `badgeColor`.
Item {
    id: item

    property string icon
    property string label
    property bool selected: false
    property bool destructive: false
    property string badge
    property color badgeColor: ThemePalette.primary

    readonly property color tint: item.destructive ? "#EF5350"
                                : item.selected ? ThemePalette.primary
                                                : Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.7 : 0.74)

    signal tapped()

    implicitHeight: 44
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: item.badge !== "" ? item.label + ", " + item.badge : item.label
    Accessible.checked: item.selected
    Keys.onReturnPressed: item.tapped()
    Keys.onSpacePressed: item.tapped()

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: item.selected ? Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.16 : 0.1)
                             : mouse.containsMouse ? Qt.alpha(ThemePalette.onSurface, 0.05) : "transparent"
        border.width: item.activeFocus ? 2 : item.selected ? 1 : 0
        border.color: item.activeFocus ? ThemePalette.onSurface : Qt.alpha(ThemePalette.primary, 0.4)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        Icon {
            name: item.icon
            size: 20
            color: item.tint
        }
        Text {
            Layout.fillWidth: true
            text: item.label
            color: item.tint
            font.pixelSize: 15
            font.weight: item.selected ? Font.DemiBold : Font.Medium
            elide: Text.ElideRight
        }
        Rectangle {
            visible: item.badge !== ""
            implicitWidth: Math.max(30, badgeText.implicitWidth + 14)
            implicitHeight: 22
            radius: 11
            color: Qt.alpha(item.badgeColor, ThemePalette.dark ? 0.24 : 0.14)

            Text {
                id: badgeText

                anchors.centerIn: parent
                text: item.badge
                color: item.badgeColor
                font.pixelSize: 12
                font.weight: Font.Bold
            }
        }
    }

    MouseArea {
        id: mouse

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: item.tapped()
    }
}
