import QtQuick
import QtQuick.Layouts
import Velandra

// One item of the bottom navigation bar: the icon in a circle, in the primary colour when
// selected and grey otherwise (outlined when not selected), and, when the bar shows
// labels, the label below in the same colour.
Item {
    id: item

    property string icon
    property string label
    property bool selected: false
    property bool showLabels: true

    readonly property color tint: item.selected ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.6 : 0.66)

    signal tapped()

    implicitHeight: column.implicitHeight + 12
    activeFocusOnTab: !item.selected
    Accessible.role: Accessible.Button
    Accessible.name: item.label
    Accessible.checked: item.selected
    Keys.onReturnPressed: item.tapped()
    Keys.onSpacePressed: item.tapped()

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: parent.width
        spacing: 4

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: item.showLabels ? 36 : 44
            implicitHeight: implicitWidth
            radius: width / 2
            color: item.selected ? Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.2 : 0.14) : "transparent"
            border.width: item.selected ? 0 : 1
            border.color: Qt.alpha(item.tint, 0.45)

            Icon {
                anchors.centerIn: parent
                name: item.icon
                size: item.showLabels ? 20 : 26
                color: item.tint
            }
        }
        Text {
            Layout.fillWidth: true
            visible: item.showLabels && item.label !== ""
            text: item.label
            color: item.tint
            font.pixelSize: 12
            font.weight: item.selected ? Font.Bold : Font.Normal
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 12
        color: "transparent"
        border.width: item.activeFocus ? 2 : 0
        border.color: ThemePalette.primary
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: item.tapped()
    }
}
