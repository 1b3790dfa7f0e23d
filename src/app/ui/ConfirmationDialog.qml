import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// A modal question with "Annulla" and one confirming button, shown while `asked`. It stays
// while the confirmed action runs (the button busy, nothing else answers) and closes when its
// owner stops asking; Escape or "Annulla" are heard as `cancelled`.
Popup {
    id: dialog

    property bool asked: false
    property bool busy: false
    property string message
    property string confirmText: "Conferma"
    property color confirmColor: "#D32F2F"
    property string cancelName: "cancelButton"
    property string confirmName: "confirmButton"

    signal confirmed()
    signal cancelled()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    modal: true
    focus: true
    padding: 24
    visible: dialog.asked
    closePolicy: dialog.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    onClosed: if (dialog.asked) dialog.cancelled()
    onOpened: cancelButton.forceActiveFocus()

    Overlay.modal: Rectangle {
        color: Qt.alpha("black", 0.45)
    }

    background: Rectangle {
        radius: 20
        color: ThemePalette.surface
        border.width: 1
        border.color: ThemePalette.glassBorder
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 20
        Accessible.role: Accessible.Dialog
        Accessible.name: message.text

        Text {
            id: message

            Layout.fillWidth: true
            text: dialog.message
            color: ThemePalette.onSurface
            font.pixelSize: 16
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            LinkButton {
                id: cancelButton

                objectName: dialog.cancelName
                text: "Annulla"
                enabled: !dialog.busy
                onClicked: dialog.cancelled()
            }
            CustomButton {
                objectName: dialog.confirmName
                text: dialog.confirmText
                backgroundColor: dialog.confirmColor
                busy: dialog.busy
                enabled: !dialog.busy
                onClicked: dialog.confirmed()
            }
        }
    }
}
