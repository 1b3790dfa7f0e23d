import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The new display name. A click outside never closes it; while saving neither Escape,
// "Annulla" nor Enter does anything. The field takes the focus as the dialog opens, so
// typing goes into it at once.
Popup {
    id: dialog

    required property SettingsController controller

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    modal: true
    focus: true
    padding: 24
    visible: dialog.controller.renameOpened
    closePolicy: dialog.controller.renameSaving ? Popup.NoAutoClose : Popup.CloseOnEscape
    onClosed: dialog.controller.closeRename()
    // The field starts empty; the text goes with the dialog.
    onOpened: {
        nameField.text = "";
        nameField.focusInput();
    }
    onAboutToHide: nameField.text = ""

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
        spacing: 16
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        Text {
            id: title

            objectName: "renameTitle"
            Layout.fillWidth: true
            text: "Modifica username"
            color: ThemePalette.onSurface
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        Text {
            Layout.fillWidth: true
            text: "Il nome con cui l'app ti saluta, su tutti i tuoi dispositivi."
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        CustomTextField {
            id: nameField

            objectName: "renameField"
            Layout.fillWidth: true
            icon: "person"
            label: "Nuovo username"
            validation: FieldValidation.Required
            errorText: dialog.controller.renameFieldError
            onSubmitted: dialog.controller.confirmRename(nameField.text)
        }
        Text {
            Layout.fillWidth: true
            visible: dialog.controller.renameError !== ""
            text: dialog.controller.renameError
            color: nameField.errorTextColor
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            LinkButton {
                objectName: "cancelRenameButton"
                text: "Annulla"
                enabled: !dialog.controller.renameSaving
                onClicked: dialog.controller.closeRename()
            }
            CustomButton {
                objectName: "confirmRenameButton"
                Layout.preferredWidth: 140
                text: "Conferma"
                busy: dialog.controller.renameSaving
                enabled: !dialog.controller.renameSaving
                onClicked: dialog.controller.confirmRename(nameField.text)
            }
        }
    }
}
