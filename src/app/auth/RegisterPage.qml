import QtQuick
import Velandra

// Registration: e-mail, user name, account password typed twice, the live requirements of
// the password, and "Crea utente".
AuthFrame {
    id: page


    signal switchRequested()

    focus: true

    RegisterPageController {
        id: controller
    }

    AuthBrandHeader {
        width: parent.width
        title: "Crea il tuo vault"
        subtitle: "Un posto cifrato per tutte le tue password"
        bottomPadding: 8
    }

    CustomTextField {
        id: emailField

        width: parent.width
        objectName: "emailField"
        icon: "mail"
        label: "Inserisci email"
        validation: FieldValidation.Email
        errorText: controller.emailError
        text: controller.email
        autofocus: true
        onEdited: controller.email = emailField.text
        onSubmitted: controller.registerAccount()
    }

    CustomTextField {
        id: usernameField

        width: parent.width
        objectName: "usernameField"
        icon: "person"
        label: "Inserisci un nome utente"
        validation: FieldValidation.Required
        errorText: controller.usernameError
        text: controller.username
        onEdited: controller.username = usernameField.text
        onSubmitted: controller.registerAccount()
    }

    CustomTextField {
        id: passwordField

        width: parent.width
        objectName: "passwordField"
        icon: "key"
        isPassword: true
        label: "Inserisci password"
        validation: FieldValidation.Required
        errorText: controller.passwordError
        text: controller.password
        // The fields first, then both visibility toggles.
        inputTab: confirmationField.inputItem
        toggleTab: confirmationField.toggleItem
        toggleBacktab: confirmationField.inputItem
        onEdited: controller.password = passwordField.text
        onSubmitted: controller.registerAccount()
    }

    CustomTextField {
        id: confirmationField

        width: parent.width
        objectName: "confirmationField"
        icon: "key"
        isPassword: true
        label: "Conferma password"
        validation: FieldValidation.Required
        errorText: controller.confirmationError
        text: controller.confirmation
        inputTab: passwordField.toggleItem
        inputBacktab: passwordField.inputItem
        toggleBacktab: passwordField.toggleItem
        onEdited: controller.confirmation = confirmationField.text
        onSubmitted: controller.registerAccount()
    }

    PasswordRequirementLines {
        width: parent.width
        requirements: controller.requirements
    }

    CustomButton {
        width: parent.width
        objectName: "registerButton"
        text: "Crea utente"
        busy: controller.busy
        enabled: !controller.busy
        onClicked: controller.registerAccount()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Hai già un account?"
            color: Qt.alpha(ThemePalette.onSurface, 0.7)
            font.pixelSize: 14
        }
        LinkButton {
            objectName: "switchButton"
            text: "Accedi"
            onClicked: page.switchRequested()
        }
    }
}
