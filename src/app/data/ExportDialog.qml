import QtQuick
import QtQuick.Layouts
import Velandra

// "Esporta backup cifrato" (the backup's password typed twice) and "Esporta in CSV" (a
// warning confirmed by typing the word); either then asks where to save the file.
DataDialogFrame {
    id: dialog

    required property ExportController controller
    readonly property bool backup: dialog.controller.kind === ExportController.Backup
    // A command-line export names its file: no picker.
    readonly property bool targetGiven: dialog.controller.targetPath !== ""

    visible: dialog.controller.kind !== ExportController.None
    locked: dialog.controller.busy
    onClosed: dialog.controller.close()
    onOpened: {
        password.text = "";
        confirmation.text = "";
        word.text = "";
        if (dialog.backup)
            password.focusInput();
        else
            word.focusInput();
    }
    // The typed passwords go with the dialog.
    onAboutToHide: {
        password.text = "";
        confirmation.text = "";
    }

    function chooseFile() {
        if (dialog.backup && !dialog.controller.checkBackupPasswords(password.text, confirmation.text))
            return;
        if (!dialog.backup && !dialog.controller.csvConfirmed)
            return;
        if (dialog.targetGiven)
            dialog.write(dialog.controller.targetFile);
        else
            files.openToSave([dialog.backup ? "vbackup" : "csv"], dialog.suggestedName());
    }

    function suggestedName(): string {
        const day = new Date().toISOString().slice(0, 10);
        return (dialog.backup ? "velandra-backup-" : "velandra-export-") + day + (dialog.backup ? ".vbackup" : ".csv");
    }

    function write(file: url) {
        if (dialog.backup)
            dialog.controller.writeBackup(file, password.text, confirmation.text);
        else
            dialog.controller.writeCsv(file);
    }

    FileChooserController {
        id: files

        onChosen: file => dialog.write(file)
    }
    FileChooserDialog {
        controller: files
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        Text {
            id: title

            Layout.fillWidth: true
            text: dialog.backup ? "Esporta backup cifrato" : "Esporta in CSV"
            color: ThemePalette.onSurface
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            visible: dialog.backup
            text: "Tutte le voci del vault in un file protetto da una password scelta ora, che Velandra sa reimportare. Senza questa password il backup non si apre: nessuno può recuperarla."
            color: ThemePalette.onSurface
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "exportTarget"
            Layout.fillWidth: true
            visible: dialog.targetGiven
            text: "File: " + dialog.controller.targetPath
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.WrapAnywhere
        }
        CustomTextField {
            id: password

            objectName: "backupPasswordField"
            Layout.fillWidth: true
            visible: dialog.backup
            icon: "key"
            isPassword: true
            label: "Password del backup (almeno %1 caratteri)".arg(dialog.controller.minPasswordLength)
            errorText: dialog.controller.passwordError
            // Tab goes from field to field, then to both visibility toggles: the repeated
            // password is typed where the user expects it.
            inputTab: confirmation.inputItem
            toggleTab: confirmation.toggleItem
            toggleBacktab: confirmation.inputItem
            onSubmitted: confirmation.focusInput()
        }
        CustomTextField {
            id: confirmation

            objectName: "backupConfirmationField"
            Layout.fillWidth: true
            visible: dialog.backup
            icon: "key"
            isPassword: true
            label: "Ripeti la password"
            errorText: dialog.controller.confirmationError
            inputTab: password.toggleItem
            inputBacktab: password.inputItem
            toggleBacktab: password.toggleItem
            onSubmitted: dialog.chooseFile()
        }

        RowLayout {
            Layout.fillWidth: true
            visible: !dialog.backup
            spacing: 10

            Icon {
                Layout.alignment: Qt.AlignTop
                name: "warning"
                color: "#EF7D00"
                size: 22
            }
            Text {
                Layout.fillWidth: true
                text: "Il CSV contiene tutte le password in chiaro. Chiunque abbia il file, o una sua copia in un backup o nel cestino, può leggerle tutte. Usalo solo per passare a un altro gestore e cancellalo subito dopo; per una copia di sicurezza scegli il backup cifrato."
                color: ThemePalette.onSurface
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
        CustomTextField {
            id: word

            objectName: "confirmationWordField"
            Layout.fillWidth: true
            visible: !dialog.backup
            icon: "edit"
            label: "Scrivi %1 per confermare".arg(dialog.controller.confirmationWord)
            onTextChanged: dialog.controller.setTypedWord(word.text)
            onSubmitted: dialog.chooseFile()
        }

        Text {
            objectName: "exportError"
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.controller.error
            color: ThemePalette.dark ? ThemePalette.error : Qt.darker(ThemePalette.error, 1.25)
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6
            spacing: 12

            LinkButton {
                objectName: "exportCancelButton"
                enabled: !dialog.controller.busy
                text: "Annulla"
                onClicked: dialog.controller.close()
            }
            CustomButton {
                objectName: "exportChooseFileButton"
                Layout.preferredWidth: 180
                text: dialog.targetGiven ? "Esporta" : "Scegli il file…"
                busy: dialog.controller.busy
                enabled: !dialog.controller.busy && (dialog.backup || dialog.controller.csvConfirmed)
                onClicked: dialog.chooseFile()
            }
        }
    }
}
