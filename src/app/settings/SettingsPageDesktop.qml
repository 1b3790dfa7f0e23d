import QtQuick
import QtQuick.Layouts
import Velandra

// Settings on wide windows: the navigation rail with settings selected (sign-out is
// there), the title and the rows in a glass panel filling the rest.
AuroraBackground {
    id: page

    RowLayout {
        anchors.fill: parent
        spacing: 0

        DesktopNavRail {
            Layout.fillHeight: true
            current: ShellController.Settings
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 28
            spacing: 18

            Text {
                Layout.fillWidth: true
                text: "Impostazioni"
                color: ThemePalette.onSurface
                font.pixelSize: 28
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            GlassPanel {
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 24
                padding: 20

                SettingsContent {
                    anchors.fill: parent
                    wide: true
                }
            }
        }
    }
}
