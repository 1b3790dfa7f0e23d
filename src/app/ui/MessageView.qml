import QtQuick
import Velandra

// A failed step of the session gate: an error icon, the text, and "Riprova" when the
// step can be tried again.
AuthFrame {
    id: view

    property string text
    property bool canRetry: false

    signal retry()

    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "error_outline"
        size: 44
        color: ThemePalette.error
    }
    Text {
        width: parent.width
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
        width: parent.width
        text: "Riprova"
        onClicked: view.retry()
    }
}
