import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The entry editor: adds a new entry, or edits `entry` when given. Provider, username and
// password are required; the strength line follows the password, with "Prova il
// generatore" under a password that is not strong; Enter in a field saves like the button.
AuroraBackground {
    id: page

    objectName: "passwordManagement"

    property var entry

    PasswordEditorController {
        id: editor

        entry: page.entry || ({})
    }

    // Escape and the close button ask before a changed draft is dropped; Ctrl+S and
    // Ctrl+Return save from any field (Return in the notes is a new line).
    Keys.onEscapePressed: editor.requestClose()

    Shortcut {
        sequences: ["Ctrl+S", "Ctrl+Return", "Ctrl+Enter"]
        enabled: page.visible && editor.ready && !editor.discardAsked
        onActivated: editor.save()
    }

    ConfirmationDialog {
        asked: editor.discardAsked
        message: "Scartare le modifiche? Quello che hai scritto in questa voce non è stato salvato."
        confirmText: "Scarta"
        cancelName: "keepEditingButton"
        confirmName: "discardDraftButton"
        onConfirmed: editor.discardDraft()
        onCancelled: editor.keepEditing()
    }

    // The title and the save button stay in view; the fields scroll between them when the
    // window is too short for all of them (the extras and the categories make a long form).
    GlassPanel {
        id: panel

        readonly property real room: page.height - 48

        anchors.centerIn: parent
        width: Math.min(560, page.width - 32)
        height: Math.min(panel.room, layout.implicitHeight + 2 * panel.padding)
        radius: 24
        padding: page.width < 480 ? 20 : 28
        glow: true
        glowStrength: 0.6

        ColumnLayout {
            id: layout

            width: parent.width
            height: panel.height - 2 * panel.padding
            spacing: 14

            RowLayout {
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: editor.title
                    color: ThemePalette.onSurface
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                IconAction {
                    objectName: "closeButton"
                    glyph: "close"
                    label: "Chiudi"
                    onClicked: editor.requestClose()
                }
            }

            RemoteChangeBanner {
                objectName: "remoteChangeBanner"
                Layout.fillWidth: true
                text: editor.remoteChange
                canReload: editor.canReload
                onReloadRequested: editor.reload()
            }

            ProgressRing {
                Layout.alignment: Qt.AlignHCenter
                visible: !editor.ready
                running: visible
            }

            Flickable {
                id: fields

                objectName: "editorFields"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 120
                implicitHeight: form.implicitHeight
                visible: editor.ready
                contentWidth: fields.width
                contentHeight: form.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: fields.contentHeight > fields.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }

                EntryForm {
                    id: form

                    // Room for the focus outline of the fields at the edges.
                    x: 2
                    width: fields.width - 4
                    controller: editor
                }

                FocusRevealer {
                    flickable: fields
                }
            }

            CustomButton {
                Layout.fillWidth: true
                objectName: "saveButton"
                visible: editor.ready
                text: editor.saveLabel
                busy: editor.saving
                enabled: !editor.saving
                onClicked: editor.save()
            }
        }
    }
}
