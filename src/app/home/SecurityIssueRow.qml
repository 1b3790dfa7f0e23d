import QtQuick
import QtQuick.Layouts
import Velandra

// One issue count of the dashboard: the icon in a circle tinted with the row's colour, the
// label, and the value in that colour. The security screen it leads to comes later: until
// then the row is not tappable and shows no chevron.
Item {
    id: row

    property string icon
    property string label
    property string value
    property color tint: ThemePalette.primary

    width: parent ? parent.width : implicitWidth
    implicitHeight: 52
    Accessible.role: Accessible.StaticText
    Accessible.name: row.label + ": " + row.value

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
    }
}
