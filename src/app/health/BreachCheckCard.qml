import QtQuick
import QtQuick.Layouts
import Velandra

// The breach check: what it sends, its progress while it runs, then the summary or the
// failure, and the button to run it (again).
GlassPanel {
    id: card

    required property SecurityHealthController controller

    implicitHeight: column.implicitHeight + 2 * card.padding
    radius: 18
    padding: 16

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: "Controllo violazioni note"
            color: ThemePalette.onSurface
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: "Confronta ogni password con l'archivio pubblico \"Have I Been Pwned\", senza mai inviare la password né il suo hash completo: lascia il dispositivo solo un prefisso di 5 caratteri, che da solo non identifica nulla."
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        AppProgressBar {
            Layout.fillWidth: true
            visible: card.controller.checking
            indeterminate: card.controller.checkTotal === 0
            value: card.controller.checkTotal > 0 ? card.controller.checkedCount / card.controller.checkTotal : 0
        }
        Text {
            objectName: "breachProgress"
            Layout.fillWidth: true
            visible: card.controller.checking
            text: "Controllo in corso… " + card.controller.checkedCount + " di " + card.controller.checkTotal
            color: ThemePalette.onSurface
            font.pixelSize: 13
        }
        Text {
            objectName: "breachSummary"
            Layout.fillWidth: true
            visible: !card.controller.checking && text !== ""
            text: card.controller.checkError !== "" ? card.controller.checkError : card.controller.summary
            color: card.controller.checkError !== "" ? ThemePalette.error : ThemePalette.onSurface
            font.pixelSize: 14
            font.weight: card.controller.checkError !== "" ? Font.Normal : Font.Bold
            wrapMode: Text.Wrap
        }
        CustomButton {
            objectName: "breachCheckButton"
            Layout.fillWidth: true
            visible: !card.controller.checking
            text: card.controller.outcomesKnown ? "Controlla di nuovo" : "Controlla ora"
            onClicked: card.controller.checkBreaches()
        }
    }
}
