import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// "Importa password": the backup's password, or the format and the columns with a preview
// of what will be stored; then the progress with "Annulla", and the report. It cannot be
// closed while entries are being stored.
DataDialogFrame {
    id: dialog

    required property ImportController controller
    readonly property int stage: dialog.controller.stage

    visible: dialog.controller.opened
    locked: dialog.stage === ImportController.Running
    onClosed: dialog.controller.close()
    // A backup asks for its password (as the dialog opens, or once the file has been read):
    // typing goes there at once.
    onOpened: {
        backupPassword.text = "";
        if (dialog.stage === ImportController.BackupPassword)
            backupPassword.focusInput();
        else
            content.forceActiveFocus();
    }
    // Then the step's own button: Return imports what the preview shows, and closes the
    // report.
    onStageChanged: {
        if (!dialog.opened)
            return;
        if (dialog.stage === ImportController.BackupPassword)
            backupPassword.focusInput();
        else if (dialog.stage === ImportController.Preview)
            runButton.forceActiveFocus();
        else if (dialog.stage === ImportController.Finished)
            closeButton.forceActiveFocus();
    }
    // "2.000": with the Italian thousands separator.
    function italianCount(count: int): string {
        return count.toLocaleString(Qt.locale("it_IT"), "f", 0);
    }

    // The typed password goes with the dialog.
    onAboutToHide: backupPassword.text = ""

    ScrollView {
        id: scroller

        anchors.fill: parent
        implicitHeight: content.implicitHeight
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: content

            width: scroller.availableWidth
            spacing: 14
            Accessible.role: Accessible.Dialog
            Accessible.name: title.text

            Text {
                id: title

                Layout.fillWidth: true
                text: "Importa password"
                color: ThemePalette.onSurface
                font.pixelSize: 19
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: dialog.controller.fileName
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
                elide: Text.ElideMiddle
            }

            RowLayout {
                visible: dialog.stage === ImportController.Reading
                spacing: 10

                ProgressRing {
                    implicitWidth: 18
                    implicitHeight: 18
                }
                Text {
                    text: "Lettura in corso…"
                    color: ThemePalette.onSurface
                    font.pixelSize: 14
                }
            }

            // A backup: its own password.
            ColumnLayout {
                Layout.fillWidth: true
                visible: dialog.stage === ImportController.BackupPassword
                spacing: 12

                Text {
                    Layout.fillWidth: true
                    text: "È un backup cifrato di Velandra. Inserisci la password scelta quando è stato creato."
                    color: ThemePalette.onSurface
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                CustomTextField {
                    id: backupPassword

                    objectName: "backupPasswordField"
                    Layout.fillWidth: true
                    icon: "key"
                    isPassword: true
                    label: "Password del backup"
                    errorText: dialog.controller.backupPasswordError
                    onSubmitted: dialog.controller.openBackup(backupPassword.text)
                }
            }

            // The format, the columns and what will be stored.
            ColumnLayout {
                Layout.fillWidth: true
                visible: dialog.stage === ImportController.Preview
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    visible: !dialog.controller.backup
                    spacing: 12

                    Text {
                        text: "Formato"
                        color: ThemePalette.onSurface
                        font.pixelSize: 14
                    }
                    AppComboBox {
                        objectName: "formatBox"
                        Layout.fillWidth: true
                        model: dialog.controller.formatLabels
                        currentIndex: dialog.controller.formatIndex
                        Accessible.name: "Formato del file: " + displayText
                        onActivated: index => dialog.controller.chooseFormat(index)
                    }
                }

                GridLayout {
                    Layout.fillWidth: true
                    visible: dialog.controller.generic && !dialog.controller.backup
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 8

                    Repeater {
                        model: ["Provider", "Username", "Password", "Note", "Categoria"]

                        Text {
                            id: fieldLabel

                            required property int index
                            required property string modelData

                            Layout.row: fieldLabel.index
                            Layout.column: 0
                            text: fieldLabel.modelData
                            color: ThemePalette.onSurface
                            font.pixelSize: 14
                        }
                    }
                    Repeater {
                        model: 5

                        AppComboBox {
                            id: columnBox

                            required property int index

                            objectName: "columnBox" + columnBox.index
                            Layout.row: columnBox.index
                            Layout.column: 1
                            Layout.fillWidth: true
                            // qmllint disable unqualified
                            model: dialog.controller.columnChoices
                            currentIndex: dialog.controller.mapping[columnBox.index]
                            Accessible.name: ["Provider", "Username", "Password", "Note", "Categoria"][columnBox.index]
                                + ": " + displayText
                            onActivated: choice => dialog.controller.chooseColumn(columnBox.index, choice)
                            // qmllint enable unqualified
                        }
                    }
                }

                Text {
                    objectName: "importError"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: dialog.controller.error
                    color: ThemePalette.dark ? ThemePalette.error : Qt.darker(ThemePalette.error, 1.25)
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "importSummary"
                    Layout.fillWidth: true
                    visible: dialog.controller.error === ""
                    text: dialog.controller.previewSummary
                    color: ThemePalette.onSurface
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: dialog.controller.error === "" && dialog.controller.droppedColumnsWarning !== ""
                    spacing: 8

                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "warning"
                        color: "#EF7D00"
                        size: 18
                    }
                    Text {
                        objectName: "importDroppedColumns"
                        Layout.fillWidth: true
                        text: dialog.controller.droppedColumnsWarning
                        color: ThemePalette.onSurface
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    Layout.fillWidth: true
                    visible: dialog.controller.previewRows.length > 0
                    text: dialog.controller.toAddCount > dialog.controller.previewRows.length
                        ? "Le prime voci, come verranno salvate:" : "Le voci, come verranno salvate:"
                    color: ThemePalette.onSurfaceVariant
                    font.pixelSize: 13
                }
                Repeater {
                    model: dialog.controller.previewRows

                    ImportPreviewRow {
                        required property var modelData

                        Layout.fillWidth: true
                        entry: modelData
                    }
                }
            }

            // The run.
            ColumnLayout {
                Layout.fillWidth: true
                visible: dialog.stage === ImportController.Running
                spacing: 10

                Text {
                    objectName: "importProgressText"
                    Layout.fillWidth: true
                    text: dialog.controller.cancelling
                        ? "Annullamento dopo il gruppo in corso…"
                        : "Importazione in corso… %1 di %2".arg(dialog.italianCount(dialog.controller.stored)).arg(dialog.italianCount(dialog.controller.total))
                    color: ThemePalette.onSurface
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                AppProgressBar {
                    Layout.fillWidth: true
                    from: 0
                    to: Math.max(1, dialog.controller.total)
                    value: dialog.controller.stored
                    Accessible.name: "Avanzamento dell'importazione"
                }
                Text {
                    Layout.fillWidth: true
                    text: "Le voci vengono cifrate su questo computer prima di essere salvate."
                    color: ThemePalette.onSurfaceVariant
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }

            // The report.
            RowLayout {
                Layout.fillWidth: true
                visible: dialog.stage === ImportController.Finished
                spacing: 10

                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: dialog.controller.resultComplete ? "check_circle" : "warning"
                    color: dialog.controller.resultComplete ? ThemePalette.primary : "#EF7D00"
                    size: 22
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Text {
                        objectName: "importResultTitle"
                        Layout.fillWidth: true
                        text: dialog.controller.resultTitle
                        color: ThemePalette.onSurface
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: dialog.controller.resultDetail
                        color: ThemePalette.onSurface
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 6
                spacing: 12

                LinkButton {
                    objectName: "importCancelButton"
                    visible: dialog.stage !== ImportController.Finished
                    enabled: !dialog.controller.cancelling
                    text: "Annulla"
                    onClicked: dialog.controller.cancel()
                }
                CustomButton {
                    objectName: "importOpenBackupButton"
                    visible: dialog.stage === ImportController.BackupPassword
                    Layout.preferredWidth: 140
                    text: "Apri"
                    onClicked: dialog.controller.openBackup(backupPassword.text)
                }
                CustomButton {
                    id: runButton

                    objectName: "importRunButton"
                    visible: dialog.stage === ImportController.Preview
                    enabled: dialog.controller.error === "" && dialog.controller.toAddCount > 0
                    Layout.preferredWidth: 140
                    text: "Importa"
                    onClicked: dialog.controller.startImport()
                    // The counts may come after the stage: the focus comes with them.
                    onEnabledChanged: {
                        if (runButton.enabled && runButton.visible && dialog.opened)
                            runButton.forceActiveFocus();
                    }
                }
                CustomButton {
                    id: closeButton

                    objectName: "importCloseButton"
                    visible: dialog.stage === ImportController.Finished
                    Layout.preferredWidth: 140
                    text: "Chiudi"
                    onClicked: dialog.controller.close()
                }
            }
        }
    }
}
