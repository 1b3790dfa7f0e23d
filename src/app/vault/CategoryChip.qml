import QtQuick
import Velandra

// A rounded category chip. The list's chips: selected filled with the primary colour and
// white text, the others on the glass fill. With `tinted` (the editor's chips, which also
// carry an icon): selected in the primary colour on a primary-tinted fill, the others
// muted on the tile fill. The change of look is animated.
Rectangle {
    id: chip

    property string label
    property string icon
    property bool selected: false
    property bool tinted: false

    readonly property color contentColor: chip.selected ? (chip.tinted ? ThemePalette.primary : "white")
                                                        : Qt.alpha(ThemePalette.onSurface, chip.tinted ? 0.65 : 0.85)

    signal tapped()

    implicitWidth: content.implicitWidth + 28
    implicitHeight: 36
    radius: 18
    color: chip.selected ? (chip.tinted ? Qt.alpha(ThemePalette.primary, 0.16) : ThemePalette.primary)
                         : (chip.tinted ? ThemePalette.tileFill : ThemePalette.glassFill)
    border.width: chip.activeFocus ? 2 : 1
    border.color: chip.selected || chip.activeFocus ? ThemePalette.primary : ThemePalette.glassBorder
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: chip.label
    Accessible.checked: chip.selected
    Keys.onReturnPressed: chip.tapped()
    Keys.onEnterPressed: chip.tapped()
    Keys.onSpacePressed: chip.tapped()

    Behavior on color { ColorAnimation { duration: 150 } }

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 6

        Icon {
            visible: chip.icon !== ""
            name: chip.icon
            size: 16
            color: chip.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: chip.label
            color: chip.contentColor
            font.pixelSize: 14
            font.weight: chip.selected ? Font.DemiBold : Font.Normal
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
}
