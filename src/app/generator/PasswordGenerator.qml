import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The generator on narrow windows: the title, the panel in a scrolling glass panel and
// the bottom bar (which the selection mode, opened from the editor, leaves out).
AuroraBackground {
    id: page

    property bool selectionMode: false
    readonly property alias controller: content.controller

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 12

            Text {
                Layout.fillWidth: true
                text: "Genera password"
                color: ThemePalette.onSurface
                font.pixelSize: 26
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            IconButton {
                objectName: "closeGeneratorButton"
                visible: page.selectionMode
                iconName: "close"
                label: "Chiudi"
                onClicked: content.controller.close()
            }
        }

        GlassPanel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: page.selectionMode ? 12 : 0
            radius: 24
            padding: 0

            Flickable {
                anchors.fill: parent
                contentHeight: content.implicitHeight + 40
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                PasswordGeneratorContent {
                    id: content

                    x: 18
                    y: 20
                    width: parent.width - 36
                    selectionMode: page.selectionMode
                }
            }
        }

        AppNavBar {
            Layout.fillWidth: true
            visible: !page.selectionMode
            current: ShellController.Generate
        }
    }
}
