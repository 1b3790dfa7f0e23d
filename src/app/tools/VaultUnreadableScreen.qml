import QtQuick
import Velandra

// VaultUnreadable as a vault screen shows it in place of its content: centred in a glass
// panel on the aurora. For scripts/screenshot --qml only.
AuthFrame {
    id: screen

    property bool wrongPassword: false
    property string errorText

    VaultUnreadable {
        width: parent.width
        wrongPassword: screen.wrongPassword
        errorText: screen.errorText
    }
}
