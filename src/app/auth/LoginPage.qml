import QtQuick
import Velandra

// Sign-in with e-mail and account password. Hosted by LoginRegister (which gives it the
// switch to registration) or pushed by the account switcher with an e-mail to start from.
AuthFrame {
    id: page

    property string initialEmail
    property bool canSwitch: false

    signal switchRequested()

    // The dialog opens itself and is destroyed when it closes.
    function openResetDialog() {
        resetDialog.createObject(page, { loginPage: controller });
    }

    focus: true

    LoginPageController {
        id: controller

        email: page.initialEmail
    }

    AuthBrandHeader {
        width: parent.width
        title: "Bentornato"
        subtitle: "Accedi per aprire il tuo vault cifrato"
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
        autofocus: page.initialEmail === ""
        onEdited: controller.email = emailField.text
        onSubmitted: controller.login()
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
        autofocus: page.initialEmail !== ""
        onEdited: controller.password = passwordField.text
        onSubmitted: controller.login()
    }

    CustomButton {
        width: parent.width
        objectName: "loginButton"
        text: "Accedi"
        busy: controller.busy
        enabled: !controller.busy
        onClicked: controller.login()
    }

    LinkButton {
        anchors.horizontalCenter: parent.horizontalCenter
        objectName: "forgotButton"
        text: "Hai dimenticato la password?"
        onClicked: page.openResetDialog()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Hai bisogno di un account?"
            color: Qt.alpha(ThemePalette.onSurface, 0.7)
            font.pixelSize: 14
        }
        LinkButton {
            objectName: "switchButton"
            text: "Registrati"
            enabled: page.canSwitch
            onClicked: page.switchRequested()
        }
    }

    Component {
        id: resetDialog

        ResetPasswordDialog {
        }
    }
}
