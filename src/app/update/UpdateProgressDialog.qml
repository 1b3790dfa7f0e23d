import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The installation's progress: the stage above a bar, then either the restart or the
// failure with the log's path. While the installation runs nothing closes it; once it has
// failed "Chiudi" or Escape does.
UpdateDialogFrame {
    id: dialog

    readonly property UpdateProgressController progress: UpdateFlow.progress
    readonly property bool failed: dialog.progress !== null && dialog.progress.failed

    visible: UpdateFlow.progressOpen
    closePolicy: dialog.failed ? Popup.CloseOnEscape : Popup.NoAutoClose
    onClosed: UpdateFlow.closeProgress()
    onOpened: content.forceActiveFocus()
    onFailedChanged: if (dialog.failed) closeButton.forceActiveFocus()

    ColumnLayout {
        id: content

        width: dialog.availableWidth
        spacing: 14
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Icon {
                name: dialog.failed ? "error_outline" : "system_update"
                size: 24
                color: dialog.failed ? "#EF5350" : ThemePalette.primary
            }
            Text {
                id: title

                objectName: "updateProgressTitle"
                Layout.fillWidth: true
                text: dialog.progress ? dialog.progress.title : ""
                color: ThemePalette.onSurface
                font.pixelSize: 19
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }

        Text {
            objectName: "updateStage"
            Layout.fillWidth: true
            visible: !dialog.failed
            text: dialog.progress ? dialog.progress.stageText : ""
            color: ThemePalette.onSurface
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }

        AppProgressBar {
            objectName: "updateProgressBar"
            Layout.fillWidth: true
            visible: !dialog.failed
            indeterminate: dialog.progress ? !dialog.progress.determinate : true
            value: dialog.progress ? dialog.progress.fraction : 0
            Accessible.name: title.text
        }

        Text {
            objectName: "updateAmount"
            Layout.fillWidth: true
            visible: !dialog.failed && text !== ""
            text: dialog.progress ? dialog.progress.amountText : ""
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 13
        }

        Text {
            objectName: "updateFailure"
            Layout.fillWidth: true
            visible: dialog.failed
            text: dialog.progress ? dialog.progress.failureText : ""
            color: ThemePalette.onSurface
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            Layout.fillWidth: true
            visible: dialog.failed
            spacing: 4

            Text {
                text: "Dettagli in:"
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
            }
            TextEdit {
                objectName: "updateLogPath"
                Layout.fillWidth: true
                text: UpdateFlow.logPath
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                activeFocusOnTab: true
                wrapMode: TextEdit.WrapAnywhere
                color: ThemePalette.onSurface
                selectionColor: Qt.alpha(ThemePalette.primary, 0.4)
                selectedTextColor: ThemePalette.onSurface
                font.pixelSize: 13
                font.family: "monospace"
                Accessible.role: Accessible.StaticText
                Accessible.name: "Dettagli in: " + text
            }
        }

        CustomButton {
            id: closeButton

            objectName: "updateCloseButton"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6
            Layout.preferredWidth: 120
            visible: dialog.failed
            text: "Chiudi"
            onClicked: UpdateFlow.closeProgress()
        }
    }
}
