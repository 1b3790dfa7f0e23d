import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// "Elimina definitivamente l'account": the button works only once the confirmation word is
// typed. A click outside never closes it; while the deletion runs nothing does.
Popup {
    id: dialog

    required property DeleteAccountController controller

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    modal: true
    focus: true
    padding: 24
    visible: dialog.controller.opened
    closePolicy: dialog.controller.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    onClosed: dialog.controller.close()
    onOpened: {
        word.text = "";
        word.focusInput();
    }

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
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        Text {
            id: title

            Layout.fillWidth: true
            text: "Elimina definitivamente l'account"
            color: ThemePalette.onSurface
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: "Verranno cancellati il tuo account e tutte le password salvate. L'operazione non è reversibile e non esiste un backup dal nostro lato: senza una tua copia, i dati sono persi."
            color: ThemePalette.onSurface
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: "Scrivi ELIMINA per confermare."
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        CustomTextField {
            id: word

            objectName: "deleteConfirmationField"
            Layout.fillWidth: true
            icon: "warning"
            label: "ELIMINA"
            enabled: !dialog.controller.busy
            onEdited: dialog.controller.confirmation = word.text
            onSubmitted: dialog.controller.deleteAccount()
        }
        Text {
            Layout.fillWidth: true
            visible: dialog.controller.errorText !== ""
            text: dialog.controller.errorText
            color: word.errorTextColor
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        AppProgressBar {
            Layout.fillWidth: true
            visible: dialog.controller.busy
            indeterminate: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 12
            visible: !dialog.controller.busy

            LinkButton {
                objectName: "cancelAccountDeletionButton"
                text: "Annulla"
                onClicked: dialog.controller.close()
            }
            CustomButton {
                objectName: "deleteAccountButton"
                Layout.preferredWidth: 170
                text: "Elimina account"
                enabled: dialog.controller.canDelete
                backgroundColor: dialog.controller.canDelete ? "#B71C1C" : "#9E9E9E"
                onClicked: dialog.controller.deleteAccount()
            }
        }
    }
}
