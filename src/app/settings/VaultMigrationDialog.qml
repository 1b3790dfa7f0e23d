import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// "Aggiorna la cifratura del vault": counts the rows in older cipher forms, rewrites them
// with a progress bar and reports. A click outside never closes it; while the rewrite runs
// Escape does not either. Opened by the owner's controller.open().
Popup {
    id: dialog

    required property VaultMigrationController controller
    // The orange of the partial outcome, readable on both themes' surfaces.
    readonly property color orange: "#EF7D00"

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    modal: true
    focus: true
    padding: 24
    visible: dialog.controller.opened
    closePolicy: dialog.controller.stage === VaultMigrationController.Running ? Popup.NoAutoClose : Popup.CloseOnEscape
    onClosed: dialog.controller.close()
    onOpened: contentColumn.forceActiveFocus()

    Overlay.modal: Rectangle {
        color: Qt.alpha("black", 0.45)
    }

    background: Rectangle {
        radius: 20
        color: ThemePalette.surface
        border.width: 1
        border.color: ThemePalette.glassBorder
    }

    ColumnLayout {
        id: contentColumn

        readonly property int stage: dialog.controller.stage
        readonly property bool failed: stage === VaultMigrationController.Failed
        readonly property bool finished: stage === VaultMigrationController.Finished
        readonly property bool running: stage === VaultMigrationController.Running
        readonly property bool partial: finished && dialog.controller.failureLines.length > 0

        width: dialog.availableWidth
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        Text {
            id: title

            Layout.fillWidth: true
            text: "Aggiorna la cifratura del vault"
            color: ThemePalette.onSurface
            font.pixelSize: 19
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            ProgressRing {
                visible: contentColumn.stage === VaultMigrationController.Counting
                implicitWidth: 18
                implicitHeight: 18
            }
            Icon {
                visible: contentColumn.finished
                name: contentColumn.partial ? "warning" : "check_circle"
                color: contentColumn.partial ? dialog.orange : ThemePalette.primary
                size: 22
            }
            Text {
                objectName: "migrationMessage"
                Layout.fillWidth: true
                text: dialog.controller.message
                color: contentColumn.failed ? ThemePalette.error : ThemePalette.onSurface
                font.pixelSize: 15
                font.weight: contentColumn.finished ? Font.Bold : Font.Normal
                wrapMode: Text.Wrap
            }
        }

        AppProgressBar {
            Layout.fillWidth: true
            visible: contentColumn.running
            // Indeterminate while the keys warm up, before the first row.
            indeterminate: dialog.controller.total === 0
            value: dialog.controller.total > 0 ? dialog.controller.done / dialog.controller.total : 0
        }

        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: dialog.controller.detail
            color: contentColumn.finished ? ThemePalette.onSurface : ThemePalette.onSurfaceVariant
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            visible: contentColumn.partial
            text: dialog.controller.failureNote
            color: dialog.orange
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        ListView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 96)
            visible: contentColumn.partial
            clip: true
            model: dialog.controller.failureLines
            ScrollBar.vertical: ScrollBar {}
            delegate: Text {
                required property string modelData

                width: ListView.view.width
                text: modelData
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6
            spacing: 12
            visible: !contentColumn.running

            LinkButton {
                objectName: "migrationCloseButton"
                text: contentColumn.stage === VaultMigrationController.Counting
                    || contentColumn.stage === VaultMigrationController.Pending ? "Annulla" : "Chiudi"
                onClicked: dialog.controller.close()
            }
            CustomButton {
                objectName: "migrationRunButton"
                visible: contentColumn.stage === VaultMigrationController.Pending
                Layout.preferredWidth: 140
                text: "Aggiorna"
                onClicked: dialog.controller.runMigration()
            }
        }
    }
}
