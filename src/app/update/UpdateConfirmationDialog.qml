import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// "Aggiornamento disponibile": asks whether to download and install the offered release,
// or to skip this version. Closing it any other way than "Scarica" (Escape, a click
// outside) is a no.
UpdateDialogFrame {
    id: dialog

    visible: UpdateFlow.confirmationOpen
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: UpdateFlow.answerConfirmation(false)
    onOpened: UpdateFlow.installable ? downloadButton.forceActiveFocus() : cancelButton.forceActiveFocus()

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Icon {
                name: "system_update"
                size: 24
                color: ThemePalette.primary
            }
            Text {
                id: title

                Layout.fillWidth: true
                text: "Aggiornamento disponibile"
                color: ThemePalette.onSurface
                font.pixelSize: 19
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }

        Text {
            objectName: "updateOffer"
            Layout.fillWidth: true
            text: UpdateFlow.confirmationText
            color: ThemePalette.onSurface
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "updateNotes"
            Layout.fillWidth: true
            visible: text !== ""
            text: UpdateFlow.notes
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 12

            LinkButton {
                objectName: "updateSkipButton"
                visible: UpdateFlow.installable
                text: "Salta questa versione"
                onClicked: UpdateFlow.skipOfferedVersion()
            }
            Item {
                Layout.fillWidth: true
            }
            LinkButton {
                id: cancelButton

                objectName: "updateCancelButton"
                text: UpdateFlow.installable ? "Annulla" : "Chiudi"
                onClicked: UpdateFlow.answerConfirmation(false)
            }
            CustomButton {
                id: downloadButton

                objectName: "updateDownloadButton"
                visible: UpdateFlow.installable
                Layout.preferredWidth: 140
                text: "Scarica"
                onClicked: UpdateFlow.answerConfirmation(true)
            }
        }
    }
}
