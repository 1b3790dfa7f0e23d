import QtQuick
import QtQuick.Layouts
import Velandra

// Settings on narrow windows: the title, the rows in a glass panel and the bottom bar
// with settings selected.
AuroraBackground {
    id: page

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            text: "Impostazioni"
            color: ThemePalette.onSurface
            font.pixelSize: 26
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }
        GlassPanel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            radius: 24
            padding: 14

            SettingsContent {
                anchors.fill: parent
                wide: false
            }
        }
        AppNavBar {
            Layout.fillWidth: true
            current: ShellController.Settings
        }
    }
}
