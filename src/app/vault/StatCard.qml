import QtQuick
import QtQuick.Layouts
import Velandra

// A category card of the desktop list: icon, count and label; the selected one glows.
GlassPanel {
    id: card

    property string icon
    property string label
    property string countText
    property bool selected: false

    signal tapped()

    width: 150
    implicitHeight: 104
    radius: 18
    padding: 14
    glow: card.selected
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.label
    Keys.onReturnPressed: card.tapped()
    Keys.onEnterPressed: card.tapped()
    Keys.onSpacePressed: card.tapped()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -card.padding
        radius: card.radius
        color: "transparent"
        border.width: card.selected || card.activeFocus ? (card.activeFocus ? 2 : 1) : 0
        border.color: ThemePalette.primary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Icon {
            name: card.icon
            size: 22
            color: card.selected ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.55)
        }
        Item { Layout.fillHeight: true }
        Text {
            text: card.countText
            color: ThemePalette.onSurface
            font.pixelSize: 24
            font.weight: Font.Bold
        }
        Text {
            Layout.fillWidth: true
            text: card.label
            color: Qt.alpha(ThemePalette.onSurface, 0.7)
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -card.padding
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
