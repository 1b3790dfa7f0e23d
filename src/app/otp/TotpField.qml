import QtQuick
import QtQuick.Layouts
import Velandra

// The editor's one-time-code field: paste an otpauth URI or a Base32 secret, or read the QR
// code of an image file or of the screen. The secret stays masked until shown; while it
// gives a code, that code shows live under the field.
ColumnLayout {
    id: totpField

    required property TotpFieldController controller

    spacing: 6

    CustomTextField {
        id: input

        Layout.fillWidth: true
        objectName: "totpField"
        icon: "timer"
        label: "Codice monouso (otpauth:// o segreto)"
        isPassword: true
        errorText: totpField.controller.error
        text: totpField.controller.text
        onEdited: totpField.controller.text = input.text
    }

    // Typing unbinds the field's text; a URI read from a QR code is put back here.
    Connections {
        target: totpField.controller

        function onTextChanged() {
            if (input.text !== totpField.controller.text)
                input.text = totpField.controller.text;
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 4

        LinkButton {
            objectName: "totpFromImageButton"
            text: "Leggi da immagine"
            onClicked: imageChooser.openToRead(["png", "jpg", "jpeg", "bmp", "gif", "webp"])
        }
        LinkButton {
            objectName: "totpFromScreenButton"
            text: "Leggi dallo schermo"
            onClicked: totpField.controller.readFromScreen()
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        visible: totpField.controller.uri !== ""

        TotpCodeView {
            uri: totpField.controller.uri
        }
    }

    FileChooserController {
        id: imageChooser

        title: "Scegli l'immagine con il codice QR"
        onChosen: file => totpField.controller.readFromImage(file)
    }
    FileChooserDialog {
        controller: imageChooser
    }
}
