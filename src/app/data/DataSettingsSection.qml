import QtQuick
import Velandra

// "Dati": import from another manager's export or a backup, and the two exports. Files are
// read and written on this computer; only encrypted entries ever reach the server.
SettingsSection {
    id: section

    title: "Dati"

    ImportController {
        id: importer
    }
    ExportController {
        id: exporter
    }

    SettingsRow {
        objectName: "importRow"
        icon: "file_upload"
        title: "Importa password"
        subtitle: "Da Bitwarden, KeePassXC, 1Password, LastPass, Dashlane, Password di Apple, Chrome, Edge, Firefox, Proton Pass, un CSV o un backup di Velandra"
        accent: true
        tappable: true
        onTapped: openChooser.openToRead(["csv", "json", "vbackup"])
    }
    SettingsRow {
        objectName: "backupExportRow"
        icon: "enhanced_encryption"
        title: "Esporta backup cifrato"
        subtitle: "Un file protetto da una password a tua scelta, che Velandra sa reimportare"
        tappable: true
        onTapped: exporter.openBackupExport()
    }
    SettingsRow {
        objectName: "csvExportRow"
        icon: "file_download"
        title: "Esporta in CSV"
        subtitle: "Le password in chiaro, per passare a un altro gestore"
        tappable: true
        onTapped: exporter.openCsvExport()
    }

    FileChooserController {
        id: openChooser

        onChosen: file => importer.openFile(file)
    }
    FileChooserDialog {
        controller: openChooser
    }
    ImportDialog {
        controller: importer
    }
    ExportDialog {
        controller: exporter
    }
}
