import QtQuick
import QtQuick.Layouts
import Velandra

// The unlock screen, in create mode (choose a master password) or unlock mode (type it),
// with the biometric unlock when it is on. The session gate swaps it out once unlocked.
AuthFrame {
    id: page

    property alias salt: gate.salt
    property alias startupProbe: gate.startupProbe

    maxPanelWidth: 520

    MasterPasswordGateController {
        id: gate
    }

    Component.onCompleted: gate.start()

    AuthBrandHeader {
        width: parent.width
        title: gate.unlockMode ? "Sblocca il tuo vault" : "Crea la tua master password"
        subtitle: gate.unlockMode
            ? "Questa password decifra il tuo database. Non è salvata sui nostri server: se la perdi, i dati non sono recuperabili."
            : "Questa password serve per decifrare il tuo database. Mettila al sicuro: senza, non potrai accedervi."
        bottomPadding: 8
    }

    UnlockAccountHeader {
        objectName: "unlockAccountHeader"
        width: parent.width
        name: gate.accountName
        email: gate.accountEmail
        initials: gate.accountInitials
    }

    CustomButton {
        visible: gate.biometricsOffered
        width: parent.width
        text: "Sblocca con la biometria"
        iconName: "fingerprint"
        backgroundColor: ThemePalette.primaryContainer
        busy: gate.biometricRunning
        enabled: !gate.biometricRunning
        onClicked: gate.unlockWithBiometrics()
    }
    RowLayout {
        visible: gate.biometricsOffered
        width: parent.width
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.alpha(ThemePalette.onSurface, 0.18)
        }
        Text {
            text: "oppure"
            color: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.6 : 0.72)
            font.pixelSize: 13
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.alpha(ThemePalette.onSurface, 0.18)
        }
    }

    CustomTextField {
        id: passwordField

        objectName: "masterPasswordField"
        width: parent.width
        icon: "key"
        label: "Inserisci una password"
        isPassword: true
        validation: FieldValidation.Required
        errorText: gate.passwordError
        // On the desktop the field takes the focus, so typing starts at once.
        autofocus: true
        inputTab: confirmationField.visible ? confirmationField.inputItem : null
        toggleTab: confirmationField.visible ? confirmationField.toggleItem : null
        toggleBacktab: confirmationField.visible ? confirmationField.inputItem : null
        onTextChanged: gate.password = passwordField.text
        onSubmitted: gate.submit()
    }

    // A master password cannot be recovered: create mode asks for it twice.
    CustomTextField {
        id: confirmationField

        objectName: "masterConfirmationField"
        visible: gate.showIndicators
        width: parent.width
        icon: "key"
        label: "Conferma la master password"
        isPassword: true
        validation: FieldValidation.Required
        errorText: gate.confirmationError
        inputTab: passwordField.toggleItem
        inputBacktab: passwordField.inputItem
        toggleBacktab: passwordField.toggleItem
        onTextChanged: gate.confirmation = confirmationField.text
        onSubmitted: gate.submit()
    }

    RowLayout {
        visible: gate.errorMessage !== ""
        width: parent.width
        spacing: 8

        Icon {
            Layout.alignment: Qt.AlignTop
            name: "error_outline"
            size: 18
            color: passwordField.errorTextColor
        }
        Text {
            Layout.fillWidth: true
            text: gate.errorMessage
            color: passwordField.errorTextColor
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: gate.errorMessage
        }
    }

    PasswordRequirementLines {
        width: parent.width
        visible: gate.showIndicators
        requirements: gate.requirements
    }

    CustomButton {
        objectName: "masterPasswordButton"
        width: parent.width
        text: gate.unlockMode ? "Sblocca" : "Salva"
        busy: gate.busy
        enabled: !gate.busy
        onClicked: gate.submit()
    }
    Text {
        visible: gate.busy
        width: parent.width
        // Create mode derives nothing here: it stores the new password.
        text: gate.unlockMode ? "Derivazione della chiave in corso…" : "Salvataggio della master password…"
        color: Qt.alpha(ThemePalette.onSurface, 0.7)
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
