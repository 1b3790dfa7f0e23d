import QtQuick
import Velandra

// An accent swatch: a disc split diagonally into the accent colour and the neutral of the
// brightness it previews, ringed in blue when selected.
Item {
    id: swatch

    property bool selected: false
    property bool dark: true
    property color color: ThemePalette.primary
    property string label

    signal tapped()

    width: 40
    height: 40
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: swatch.label
    Accessible.checked: swatch.selected
    Keys.onSpacePressed: swatch.tapped()
    Keys.onReturnPressed: swatch.tapped()

    Rectangle {
        id: disc

        anchors.fill: parent
        anchors.margins: 2
        radius: width / 2
        color: swatch.dark ? "white" : Qt.rgba(0, 0, 0, 0.87)
        border.width: swatch.selected ? 2 : 0
        border.color: "#1565C0"
        rotation: 45

        Item {
            // Left half-disc in the accent colour.
            x: disc.width / 2 - 12
            y: disc.height / 2 - 12
            width: 12
            height: 24
            clip: true

            Rectangle {
                width: 24
                height: 24
                radius: 12
                color: swatch.color
            }
        }
        Item {
            // Right half-disc in the neutral of the previewed brightness.
            x: disc.width / 2
            y: disc.height / 2 - 12
            width: 12
            height: 24
            clip: true

            Rectangle {
                x: -12
                width: 24
                height: 24
                radius: 12
                color: swatch.dark ? ThemePalette.secondaryDark : ThemePalette.secondaryLight
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: swatch.activeFocus ? 2 : 0
        border.color: ThemePalette.primary
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: swatch.tapped()
    }
}
