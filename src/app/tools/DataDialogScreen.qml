import QtQuick
import Velandra

// The settings page with one of the "Dati" dialogs over it, to look at with
// scripts/screenshot --seeded ... --qml: `dialog` is "import" (the preview of `file`),
// "run" (the preview, then "Importa": the shot catches the progress if `file` is large
// enough), "result" (the run's report), "backup" or "csv" (the export dialogs), opened by
// `--invoke openDialog` as the rows open them. A backup `file` asks for its password.
Item {
    id: screen

    property string dialog: "import"
    property string file

    function openDialog() {
        if (screen.dialog === "backup") {
            exporter.openBackupExport();
        } else if (screen.dialog === "csv") {
            exporter.openCsvExport();
        } else {
            importer.openFile("file://" + screen.file);
        }
    }

    SettingsPage {
        anchors.fill: parent
    }

    ImportController {
        id: importer

        onChanged: {
            if ((screen.dialog === "run" || screen.dialog === "result") && importer.stage === ImportController.Preview)
                importer.startImport();
        }
    }
    ExportController {
        id: exporter
    }
    ImportDialog {
        controller: importer
    }
    ExportDialog {
        controller: exporter
    }
}
