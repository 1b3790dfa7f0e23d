import QtQuick
import QtQuick.Layouts
import Velandra

// "Controllo sicurezza" as a destination of wide windows: the navigation rail at the left,
// the title and the findings centred, at most 700 wide.
AuroraBackground {
    id: page

    RowLayout {
        anchors.fill: parent
        spacing: 0

        DesktopNavRail {
            Layout.fillHeight: true
            current: ShellController.Health
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 28
            spacing: 18

            Text {
                Layout.fillWidth: true
                Layout.maximumWidth: 700
                Layout.alignment: Qt.AlignHCenter
                text: "Controllo sicurezza"
                color: ThemePalette.onSurface
                font.pixelSize: 28
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            SecurityHealthContent {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.maximumWidth: 700
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }
}
