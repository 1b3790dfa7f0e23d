import QtQuick
import QtQuick.Layouts
import Velandra

// "Controllo sicurezza" with a back arrow, its content centred and at most 700 wide.
Item {
    id: page

    ShellController {
        id: shell
    }

    AuroraBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            IconButton {
                objectName: "backButton"
                iconName: "arrow_back"
                label: "Indietro"
                onClicked: shell.closeSecurityHealth()
            }
            Text {
                Layout.fillWidth: true
                text: "Controllo sicurezza"
                color: ThemePalette.onSurface
                font.pixelSize: 22
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }
        }
        SecurityHealthContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: 700
            Layout.alignment: Qt.AlignHCenter
        }
    }

    Keys.onEscapePressed: shell.closeSecurityHealth()
}
