import QtQuick
import QtQuick.Layouts
import Velandra

// A dashboard tile: a round icon in the primary colour, the label (two lines at most), the
// count as "{n} password" and a circled arrow, on a glass panel at most 150 wide. The whole
// tile opens the list it stands for.
GlassPanel {
    id: tile

    property string label
    property int count
    property string icon

    signal tapped()

    width: 150
    implicitHeight: 150
    radius: 18
    padding: 14
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: tile.label + ", " + tile.count + " password"
    Keys.onReturnPressed: tile.tapped()
    Keys.onEnterPressed: tile.tapped()
    Keys.onSpacePressed: tile.tapped()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -tile.padding
        radius: tile.radius
        color: "transparent"
        border.width: tile.activeFocus ? 2 : 0
        border.color: ThemePalette.primary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: ThemePalette.primary

            Icon {
                anchors.centerIn: parent
                name: tile.icon
                size: 20
                color: "white"
            }
        }
        Text {
            Layout.fillWidth: true
            text: tile.label
            color: ThemePalette.onSurface
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                text: tile.count + " password"
                color: Qt.alpha(ThemePalette.onSurface, 0.65)
                font.pixelSize: 12
            }
            Icon {
                name: "arrow_circle_right"
                size: 20
                color: ThemePalette.primary
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -tile.padding
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
