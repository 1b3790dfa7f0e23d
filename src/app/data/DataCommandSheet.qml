import QtQuick
import QtQuick.Layouts
import Velandra

// What a command-line import or export shows in the window before anything happens: the
// file, and "Continua", which opens the import preview or the export dialog on it in its
// place. The sheet closes with the dialog.
Item {
    id: sheet

    // "import", "backup" or "csv"
    property string kind: "import"
    property url file
    // The file as the user named it, to read.
    property string path
    property string format
    property bool started: false

    function start() {
        sheet.started = true;
        if (sheet.kind === "import")
            importer.openFile(sheet.file, sheet.format);
        else if (sheet.kind === "csv")
            exporter.openCsvExport(sheet.file);
        else
            exporter.openBackupExport(sheet.file);
    }

    ImportController {
        id: importer

        onChanged: if (sheet.started && !importer.opened) Navigator.pop()
    }
    ExportController {
        id: exporter

        onChanged: if (sheet.started && exporter.kind === ExportController.None) Navigator.pop()
    }

    Timer {
        interval: 0
        running: true
        onTriggered: continueButton.forceActiveFocus()
    }

    // Opaque: the sheet stands over the screen the command found open, whose text would
    // show through a glass panel. Gone once "Continua" opened the dialog, which would
    // otherwise stand over a second, stale card.
    Rectangle {
        visible: !sheet.started
        anchors.top: parent.top
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(520, sheet.width - 24)
        height: column.implicitHeight + 44
        radius: 22
        color: ThemePalette.surface
        border.width: 1
        border.color: ThemePalette.glassBorder

        ColumnLayout {
            id: column

            anchors.fill: parent
            anchors.margins: 22
            spacing: 12
            Accessible.role: Accessible.Dialog
            Accessible.name: title.text

            Text {
                id: title

                Layout.fillWidth: true
                text: sheet.kind === "import" ? "Importare questo file?" : "Esportare il vault in questo file?"
                color: ThemePalette.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            Text {
                Layout.fillWidth: true
                text: sheet.kind === "import"
                    ? "Un comando ha chiesto a Velandra di importare le password di questo file. Prima di salvare qualcosa vedrai l'anteprima."
                    : sheet.kind === "csv"
                        ? "Un comando ha chiesto a Velandra di esportare tutte le password in chiaro in questo file CSV."
                        : "Un comando ha chiesto a Velandra di esportare il vault in un backup cifrato in questo file: la password la sceglierai ora."
                color: ThemePalette.onSurface
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "commandFile"
                Layout.fillWidth: true
                text: sheet.path
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
                font.family: "monospace"
                wrapMode: Text.WrapAnywhere
            }
            Text {
                Layout.fillWidth: true
                visible: sheet.format !== ""
                text: "Formato indicato: " + sheet.format
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
            }
            Text {
                Layout.fillWidth: true
                text: "Se non l'hai chiesto tu, scegli Annulla."
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 6
                spacing: 12

                LinkButton {
                    objectName: "commandCancelButton"
                    text: "Annulla"
                    onClicked: Navigator.pop()
                }
                CustomButton {
                    id: continueButton

                    objectName: "commandContinueButton"
                    Layout.preferredWidth: 160
                    enabled: !sheet.started
                    text: "Continua"
                    onClicked: sheet.start()
                }
            }
        }
    }

    ImportDialog {
        controller: importer
    }
    ExportDialog {
        controller: exporter
    }
}
