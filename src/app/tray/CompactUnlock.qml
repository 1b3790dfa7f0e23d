import QtQuick
import Velandra

// The compact popup's unlock panel: the biometric button when biometric unlock is on, the
// master-password field and "Sblocca".
Item {
    id: panel

    required property var salt

    CompactUnlockController {
        id: unlock

        salt: panel.salt
    }

    Component.onCompleted: unlock.start()

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 14

        AuthBrandHeader {
            width: parent.width
            compact: true
            title: "Sblocca Velandra"
        }

        CustomButton {
            objectName: "compactBiometricButton"
            visible: unlock.biometricOffered
            width: parent.width
            iconName: "fingerprint"
            text: unlock.biometricLabel
            busy: unlock.biometricBusy
            enabled: !unlock.biometricBusy
            onClicked: unlock.unlockWithBiometrics()
        }

        CustomTextField {
            id: passwordField

            objectName: "compactPasswordField"
            width: parent.width
            icon: "key"
            label: "Master password"
            isPassword: true
            errorText: ""
            autofocus: true
            onTextChanged: unlock.password = passwordField.text
            onSubmitted: {
                if (!unlock.submitting)
                    unlock.submit();
            }
        }

        Text {
            objectName: "compactUnlockError"
            visible: unlock.error !== ""
            width: parent.width
            text: unlock.error
            color: ThemePalette.error
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        CustomButton {
            objectName: "compactUnlockButton"
            width: parent.width
            text: "Sblocca"
            busy: unlock.submitting
            enabled: !unlock.submitting
            onClicked: unlock.submit()
        }
    }
}
