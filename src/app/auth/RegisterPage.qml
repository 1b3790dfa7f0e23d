import QtQuick
import QtQuick.Layouts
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
        onEdited: controller.confirmation = confirmationField.text
        onSubmitted: controller.registerAccount()
    }

    GridLayout {
        width: parent.width
        visible: controller.showRequirements
        columns: 2
        columnSpacing: 12
        rowSpacing: 8

        PswManagerStrength {
            Layout.fillWidth: true
            met: controller.hasLower
            text: "Minuscole"
        }
        PswManagerStrength {
            Layout.fillWidth: true
            met: controller.hasUpper
            text: "Maiuscole"
        }
        PswManagerStrength {
            Layout.fillWidth: true
            met: controller.hasNumber
            text: "Numeri"
        }
        PswManagerStrength {
            Layout.fillWidth: true
            met: controller.hasSymbol
            text: "Simboli"
        }
        PswManagerStrength {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            objectName: "matchLine"
            met: controller.passwordsMatch
            text: controller.passwordsMatch ? "Le password coincidono" : "Le password non coincidono"
        }
        PswManagerStrength {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            objectName: "strengthLine"
            met: controller.strongEnough
            text: controller.strongEnough ? "Ottima password, rispetta tutti i requisiti" : "La password è troppo debole"
        }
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
