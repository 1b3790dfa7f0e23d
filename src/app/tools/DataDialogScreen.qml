import QtQuick
import Velandra

// The settings page with one of the "Dati" dialogs over it, to look at with
// scripts/screenshot --seeded ... --qml: `dialog` is "import" (the preview of `file`),
// "run" (the preview, then "Importa": the shot catches the progress if `file` is large
// enough), "result" (the run's report), "backup" or "csv" (the export dialogs), opened by
// `--invoke openDialog` as the rows open them. A backup `file` asks for its password.
// "picker" shows the file chooser the import row opens, "save" the one an export asks where
// to save with (in the folder of `file` when given), "list" a drop-down of the dialogs opened.
Item {
    id: screen

    property string dialog: "import"
    property string file

    function openDialog() {
        if (screen.dialog === "picker") {
            picker.openToRead(["csv", "json", "vbackup"]);
        } else if (screen.dialog === "save") {
            picker.openToSave(["csv"], "velandra-export-2027-01-04.csv");
        } else if (screen.dialog === "list") {
            formats.visible = true;
            formats.popup.open();
        } else if (screen.dialog === "backup") {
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
    FileChooserController {
        id: picker
    }
    FileChooserDialog {
        controller: picker
    }
    AppComboBox {
        id: formats

        x: 420
        y: 200
        width: 320
        visible: false
        model: importer.formatLabels
        currentIndex: 2
    }
    ExportDialog {
        controller: exporter
    }
}
