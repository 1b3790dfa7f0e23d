import QtQuick
import Velandra

// Confirms the address with the one-time code mailed after sign-up; presented over the
// sign-in or registration page for the address the code went to.
AuthFrame {
    id: page

    property string email

    focus: true
    topAligned: true

    EmailConfirmationController {
        id: controller

        email: page.email
    }

    AuthBrandHeader {
        width: parent.width
        title: "Conferma la tua email"
        subtitle: "Ti abbiamo inviato un codice via email: inseriscilo qui per completare la registrazione."
        bottomPadding: 8
    }

    CustomTextField {
        id: emailField

        width: parent.width
        objectName: "confirmEmailField"
        icon: "mail"
        label: "Inserisci email"
        validation: FieldValidation.Email
        errorText: controller.emailError
        text: controller.email
        onEdited: controller.email = emailField.text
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
        text: controller.code
        autofocus: true
        onEdited: controller.code = codeField.text
        onSubmitted: controller.verify()
    }

    CustomButton {
        width: parent.width
        objectName: "verifyButton"
        text: "Verifica codice e conferma email"
        busy: controller.busy
        enabled: !controller.busy
        onClicked: controller.verify()
    }
}
