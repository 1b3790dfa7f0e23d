import QtQuick
import QtQuick.Layouts
import Velandra

// A failed step of the session gate: an error icon, the text, and "Riprova" when the
// step can be tried again.
AuroraBackground {
    id: view

    property string text
    property bool canRetry: false

    signal retry()

    CenteredScroll {
        anchors.fill: parent

        GlassPanel {
            width: Math.min(480, view.width - 48)
            radius: 24
            padding: 28
            backdrop: view

            ColumnLayout {
                width: parent.width
                spacing: 16

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "error_outline"
                    size: 44
                    color: ThemePalette.error
                }
                Text {
                    Layout.fillWidth: true
                    text: view.text
                    color: ThemePalette.onSurface
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: view.text
                }
                CustomButton {
                    visible: view.canRetry
                    Layout.fillWidth: true
                    text: "Riprova"
                    onClicked: view.retry()
                }
            }
        }
    }
}
