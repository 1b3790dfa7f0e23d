import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// A row of the generator's settings that is a number on a slider: the icon tile, the
// title, the number in a pill, and the slider of whole steps under them. The slider asks
// with `moved`; the owner decides and sets `value`.
Item {
    id: row

    property string icon
    property string title
    property int from
    property int to
    property real value
    property int shownValue
    readonly property alias slider: slider

    signal moved(real value)

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 14

            Rectangle {
                implicitWidth: 34
                implicitHeight: 34
                radius: 10
                color: ThemePalette.tileFill

                Icon {
                    anchors.centerIn: parent
                    name: row.icon
                    size: 19
                    color: Qt.alpha(ThemePalette.onSurface, 0.8)
                }
            }
            Text {
                Layout.fillWidth: true
                text: row.title
                color: ThemePalette.onSurface
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            Rectangle {
                implicitWidth: Math.max(40, valueText.implicitWidth + 20)
                implicitHeight: 28
                radius: 14
                color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.22 : 0.14)

                Text {
                    id: valueText

                    anchors.centerIn: parent
                    text: row.shownValue
                    color: ThemePalette.primary
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
            }
        }
        Slider {
            id: slider

            objectName: row.objectName + "Slider"
            Layout.fillWidth: true
            from: row.from
            to: row.to
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: row.value
            // Drawn here: Qt's own style draws its handle as a plain square under the
            // software renderer, as it did the switches.
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.22 : 0.16)

                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: ThemePalette.primary
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                implicitWidth: 20
                implicitHeight: 20
                radius: 10
                color: slider.pressed ? Qt.lighter(ThemePalette.primary, 1.15) : ThemePalette.primary
                border.width: 2
                border.color: "white"
            }
            Accessible.name: row.title
            onMoved: row.moved(slider.value)
            // Home and End go to the ends, as on every slider of the platforms.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
                    row.moved(event.key === Qt.Key_Home ? slider.from : slider.to);
                    event.accepted = true;
                }
            }

            Rectangle {
                // The keyboard focus, seen around the whole slider.
                anchors.fill: parent
                anchors.margins: -2
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: ThemePalette.onSurface
                visible: slider.visualFocus
            }
        }
    }
}
