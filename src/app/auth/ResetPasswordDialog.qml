import QtQuick
import QtQuick.Controls
import Velandra

// The reset dialog of the sign-in page: one e-mail field, "Annulla" and "Invia". It is made
// when opened and destroyed when closed, so its controller lives exactly as long as it.
Popup {
    id: dialog

    property alias loginPage: controller.loginPage

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(500, (parent ? parent.width : 500) - 32)
    modal: true
    focus: true
    padding: 24
    // While sending, Escape is as disabled as "Annulla".
    closePolicy: controller.busy ? Popup.NoAutoClose : Popup.CloseOnEscape

    Component.onCompleted: dialog.open()
    onOpened: emailField.focusInput()
    onClosed: dialog.destroy()

    ResetPasswordDialogController {
        id: controller

        onCloseRequested: dialog.close()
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

    Column {
        width: dialog.availableWidth
        spacing: 18
        Accessible.role: Accessible.Dialog
        Accessible.name: "Recupera password"

        Text {
            width: parent.width
            text: "Recupera password"
            color: ThemePalette.onSurface
            font.pixelSize: 20
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        CustomTextField {
            id: emailField

            width: parent.width
            objectName: "resetEmailField"
            icon: "mail"
            label: "Inserisci l'email da recuperare"
            validation: FieldValidation.Email
            errorText: controller.emailError
            text: controller.email
            onEdited: controller.email = emailField.text
            onSubmitted: controller.send()
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            LinkButton {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "cancelButton"
                text: "Annulla"
                enabled: !controller.busy
                onClicked: dialog.close()
            }
            CustomButton {
                objectName: "sendButton"
                text: "Invia"
                busy: controller.busy
                enabled: !controller.busy
                onClicked: controller.send()
            }
        }
    }
}
