import QtQuick
import QtQuick.Layouts
import Velandra

// One labelled value of the entry details: icon, the label in small letter-spaced capitals,
// the value, an optional trailing control and an optional footer under the value.
Item {
    id: field

    property string label
    property string icon
    property string value
    property bool monospace: false
    property int valueSize: 16
    property alias trailing: trailingHolder.data
    property alias footer: footerHolder.data
    property bool dividerBelow: false

    width: parent ? parent.width : 0
    implicitHeight: content.implicitHeight + 28

    RowLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 10
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 34
            implicitHeight: 34
            radius: 10
            color: ThemePalette.tileFill

            Icon {
                anchors.centerIn: parent
                name: field.icon
                size: 18
                color: Qt.alpha(ThemePalette.onSurface, 0.75)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                text: field.label.toUpperCase()
                color: Qt.alpha(ThemePalette.onSurface, 0.55)
                font.pixelSize: 11
                font.weight: Font.Bold
                font.letterSpacing: 1.2
            }
            Text {
                Layout.fillWidth: true
                text: field.value
                color: ThemePalette.onSurface
                font.pixelSize: field.valueSize
                font.family: field.monospace ? "monospace" : font.family
                wrapMode: Text.WrapAnywhere
                Accessible.role: Accessible.StaticText
                Accessible.name: field.label
            }
            Item {
                id: footerHolder

                Layout.fillWidth: true
                implicitHeight: childrenRect.height
                visible: children.length > 0
            }
        }
        Row {
            id: trailingHolder

            Layout.alignment: Qt.AlignVCenter
            spacing: 2
        }
    }

    Rectangle {
        visible: field.dividerBelow
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: ThemePalette.rowDivider
    }
}
