import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The confirmation before an entry is deleted. Shown while `asked`; it stays while the
// deletion runs ("Conferma" busy, nothing else answers) and closes when its owner stops asking.
Popup {
    id: dialog

    property bool asked: false
    property bool busy: false
    // Deleting from the lists moves to the trash; the trash itself deletes for ever.
    property bool forEver: false
    property string message: dialog.forEver
                             ? "Sicuro di voler eliminare la password? Questa operazione non è reversibile!"
                             : "Spostare la password nel cestino? Potrai ripristinarla dal cestino entro 30 giorni."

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
    // Escape closes the popup itself; the owner hears it as a cancel.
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

                objectName: "cancelDeleteButton"
                text: "Annulla"
                enabled: !dialog.busy
                onClicked: dialog.cancelled()
            }
            CustomButton {
                objectName: "confirmDeleteButton"
                text: "Conferma"
                backgroundColor: "#D32F2F"
                busy: dialog.busy
                enabled: !dialog.busy
                onClicked: dialog.confirmed()
            }
        }
    }
}
