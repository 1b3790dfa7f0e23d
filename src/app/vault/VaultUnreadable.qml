import QtQuick
import QtQuick.Layouts
import Velandra

// Shown by the vault screens in place of their content when the user's rows cannot be
// decrypted or loaded. A wrong master password can be typed again; any other failure is
// only reported.
ColumnLayout {
    id: panel

    // True when the rows failed to decrypt with the master password in memory.
    property bool wrongPassword: false
    // The failure's text, for any other failure.
    property string errorText

    spacing: 16

    VaultUnreadableController {
        id: controller
    }

    Icon {
        Layout.alignment: Qt.AlignHCenter
        name: panel.wrongPassword ? "lock" : "error_outline"
        size: 44
        color: panel.wrongPassword ? ThemePalette.primary : ThemePalette.error
    }
    Text {
        Layout.fillWidth: true
        text: panel.wrongPassword ? "Non riusciamo a decifrare il tuo vault con questa master password."
                                  : "Errore nel caricamento delle password.\n" + panel.errorText
        color: ThemePalette.onSurface
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    CustomButton {
        visible: panel.wrongPassword
        Layout.fillWidth: true
        text: "Reinserisci la master password"
        busy: controller.busy
        enabled: !controller.busy
        onClicked: controller.reset()
    }
}
