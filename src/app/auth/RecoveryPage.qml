import QtQuick
import Velandra

// A new account password with the code mailed after the reset request; opened over the
// sign-in page with the address the code went to.
AuthFrame {
    id: page

    property string email

    focus: true

    RecoveryPageController {
        id: controller

        email: page.email
    }

    AuthBrandHeader {
        width: parent.width
        title: "Recupera la tua password"
        subtitle: "Ti abbiamo inviato un codice via email: inseriscilo qui insieme alla nuova password."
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
        onEdited: controller.email = emailField.text
        onSubmitted: controller.verify()
    }

    CustomTextField {
        id: newPasswordField

        width: parent.width
        objectName: "passwordField"
        icon: "key"
        isPassword: true
        label: "Inserisci password"
        validation: FieldValidation.Required
        errorText: controller.passwordError
        autofocus: true
        inputTab: repeatField.inputItem
        toggleTab: repeatField.toggleItem
        toggleBacktab: repeatField.inputItem
        onEdited: controller.password = newPasswordField.text
        onSubmitted: controller.verify()
    }

    CustomTextField {
        id: repeatField

        width: parent.width
        objectName: "confirmationField"
        icon: "key"
        isPassword: true
        label: "Conferma password"
        validation: FieldValidation.Required
        errorText: controller.confirmationError
        inputTab: codeField.inputItem
        inputBacktab: newPasswordField.inputItem
        toggleTab: newPasswordField.toggleItem
        toggleBacktab: newPasswordField.toggleItem
        onEdited: controller.confirmation = repeatField.text
        onSubmitted: controller.verify()
    }

    CustomTextField {
        id: codeField

        width: parent.width
        objectName: "codeField"
        icon: "pin"
        label: "Inserisci codice OTP"
        validation: FieldValidation.Required
        errorText: controller.codeError
        onEdited: controller.code = codeField.text
        onSubmitted: controller.verify()
    }

    PasswordRequirementLines {
        width: parent.width
        requirements: controller.requirements
    }

    CustomButton {
        width: parent.width
        objectName: "verifyButton"
        text: "Verifica codice"
        busy: controller.busy
        enabled: !controller.busy
        onClicked: controller.verify()
    }
}
