import QtQuick
import QtQuick.Layouts
import Velandra

// What an empty vault shows in place of its list: what to do first, and the button that
// does it. Importing is named too, where it is found.
ColumnLayout {
    id: invitation

    signal addRequested()

    spacing: 12

    Icon {
        Layout.alignment: Qt.AlignHCenter
        name: "lock_open"
        size: 40
        color: ThemePalette.primary
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: "Il tuo vault è vuoto"
        color: ThemePalette.onSurface
        font.pixelSize: 18
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Aggiungi la tua prima password, o importa quelle di un altro gestore da Impostazioni › Dati."
        color: Qt.alpha(ThemePalette.onSurface, 0.7)
        font.pixelSize: 14
    }
    CustomButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 260
        Layout.preferredHeight: 46
        objectName: "addFirstEntryButton"
        iconName: "add"
        text: "Aggiungi la prima password"
        onClicked: invitation.addRequested()
    }
}
