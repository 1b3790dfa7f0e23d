import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// "Cambia master password": the current one, the new one twice with the requirement lines,
// then the re-encryption with a progress bar and the outcome. A click outside never closes
// it; while the change runs Escape does not either. Opened by the owner's controller.open().
Popup {
    id: dialog

    required property ChangeMasterPasswordController controller

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    modal: true
    focus: true
    padding: 24
    visible: dialog.controller.opened
    closePolicy: dialog.controller.stage === ChangeMasterPasswordController.Running ? Popup.NoAutoClose
                                                                                     : Popup.CloseOnEscape
    onClosed: dialog.controller.close()
    onOpened: currentField.inputItem.forceActiveFocus()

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
        id: contentColumn

        readonly property int stage: dialog.controller.stage
        readonly property bool form: stage === ChangeMasterPasswordController.Form
        readonly property bool running: stage === ChangeMasterPasswordController.Running
        readonly property bool failed: stage === ChangeMasterPasswordController.Failed
        readonly property bool finished: stage === ChangeMasterPasswordController.Finished

        width: dialog.availableWidth
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        Text {
            id: title

            Layout.fillWidth: true
            text: "Cambia master password"
            color: ThemePalette.onSurface
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            visible: contentColumn.form
            text: "Tutto il vault viene cifrato di nuovo con la nuova master password. Gli altri dispositivi si bloccano e chiedono quella nuova."
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        CustomTextField {
            id: currentField

            objectName: "currentMasterPasswordField"
            Layout.fillWidth: true
            visible: contentColumn.form
            icon: "lock"
            label: "Master password attuale"
            isPassword: true
            validation: FieldValidation.Required
            errorText: dialog.controller.currentError
            text: dialog.controller.current
            onTextChanged: dialog.controller.current = currentField.text
            onSubmitted: dialog.controller.submit()
        }
        CustomTextField {
            id: nextField

            objectName: "newMasterPasswordField"
            Layout.fillWidth: true
            visible: contentColumn.form
            icon: "key"
            label: "Nuova master password"
            isPassword: true
            validation: FieldValidation.Required
            errorText: dialog.controller.nextError
            text: dialog.controller.next
            onTextChanged: dialog.controller.next = nextField.text
            onSubmitted: dialog.controller.submit()
        }
        CustomTextField {
            id: confirmationField

            objectName: "newMasterConfirmationField"
            Layout.fillWidth: true
            visible: contentColumn.form
            icon: "key"
            label: "Conferma la nuova master password"
            isPassword: true
            validation: FieldValidation.Required
            errorText: dialog.controller.confirmationError
            text: dialog.controller.confirmation
            onTextChanged: dialog.controller.confirmation = confirmationField.text
            onSubmitted: dialog.controller.submit()
        }
        PasswordRequirementLines {
            Layout.fillWidth: true
            visible: contentColumn.form
            requirements: dialog.controller.requirements
        }

        RowLayout {
            Layout.fillWidth: true
            visible: !contentColumn.form
            spacing: 10

            Icon {
                visible: contentColumn.finished || contentColumn.failed
                name: contentColumn.finished ? "check_circle" : "error_outline"
                color: contentColumn.finished ? ThemePalette.primary : ThemePalette.error
                size: 22
            }
            Text {
                objectName: "changeMessage"
                Layout.fillWidth: true
                text: dialog.controller.message
                color: contentColumn.failed ? ThemePalette.error : ThemePalette.onSurface
                font.pixelSize: 15
                font.weight: contentColumn.finished ? Font.Bold : Font.Normal
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        AppProgressBar {
            Layout.fillWidth: true
            visible: contentColumn.running
            // Indeterminate while the new keys are derived, before the first row.
            indeterminate: dialog.controller.total === 0
            value: dialog.controller.total > 0 ? dialog.controller.done / dialog.controller.total : 0
        }

        Text {
            Layout.fillWidth: true
            visible: !contentColumn.form && text.length > 0
            text: dialog.controller.detail
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6
            spacing: 12
            visible: !contentColumn.running

            LinkButton {
                objectName: "changeCloseButton"
                text: contentColumn.form ? "Annulla" : "Chiudi"
                onClicked: dialog.controller.close()
            }
            CustomButton {
                objectName: "changeRunButton"
                visible: contentColumn.form
                Layout.preferredWidth: 140
                text: "Cambia"
                onClicked: dialog.controller.submit()
            }
        }
    }
}
