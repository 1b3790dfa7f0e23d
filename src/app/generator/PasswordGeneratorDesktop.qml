import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The generator on wide windows: the navigation rail at the left (left out in selection
// mode, opened from the editor), the title and the panel centred on a glass panel.
AuroraBackground {
    id: page

    property bool selectionMode: false
    readonly property alias controller: content.controller

    RowLayout {
        anchors.fill: parent
        spacing: 0

        DesktopNavRail {
            Layout.fillHeight: true
            visible: !page.selectionMode
            current: ShellController.Generate
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 28
            spacing: 18

            RowLayout {
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: "Generatore di password"
                    color: ThemePalette.onSurface
                    font.pixelSize: 28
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
                radius: 24
                padding: 0

                Flickable {
                    id: scroller

                    anchors.fill: parent
                    contentHeight: content.implicitHeight + 56
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    PasswordGeneratorContent {
                        id: content

                        width: Math.min(620, scroller.width - 56)
                        x: (scroller.width - width) / 2
                        y: 28
                        selectionMode: page.selectionMode
                    }
                }
            }
        }
    }
}
