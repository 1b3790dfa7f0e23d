import QtQuick
import Velandra

// What the popup shows when the vault cannot be reached from it: the reason, and the way
// to the full window.
Item {
    id: panel

    required property string message

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 16
            color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.18 : 0.12)

            Icon {
                anchors.centerIn: parent
                name: "lock"
                size: 28
                color: ThemePalette.primary
            }
        }
        Text {
            width: parent.width
            text: panel.message
            color: ThemePalette.onSurface
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        CustomButton {
            width: parent.width
            text: "Apri Velandra"
            onClicked: TrayWindowNotifier.openFullWindow()
        }
    }
}
