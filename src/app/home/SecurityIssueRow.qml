import QtQuick
import QtQuick.Layouts
import Velandra

// One issue count of the dashboard: the icon in a circle tinted with the row's colour, the
// label, the value in that colour and a chevron; tapping it opens the security screen.
Item {
    id: row

    property string icon
    property string label
    property string value
    property color tint: ThemePalette.primary

    signal tapped()

    width: parent ? parent.width : implicitWidth
    implicitHeight: 52
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: row.label + ": " + row.value
    Keys.onReturnPressed: row.tapped()
    Keys.onSpacePressed: row.tapped()

    Rectangle {
        anchors.fill: parent
        color: (area.containsMouse || row.activeFocus) ? Qt.alpha(ThemePalette.onSurface, 0.06) : "transparent"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 16
        spacing: 12

        Rectangle {
            implicitWidth: 32
            implicitHeight: 32
            radius: 16
            color: Qt.alpha(row.tint, ThemePalette.dark ? 0.2 : 0.14)

            Icon {
                anchors.centerIn: parent
                name: row.icon
                size: 18
                color: row.tint
            }
        }
        Text {
            Layout.fillWidth: true
            text: row.label
            color: ThemePalette.onSurface
            font.pixelSize: 15
            elide: Text.ElideRight
        }
        Text {
            text: row.value
            color: row.tint
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        Icon {
            name: "chevron_right"
            size: 20
            color: ThemePalette.onSurfaceVariant
        }
    }
    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }
}
