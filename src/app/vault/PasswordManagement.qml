import QtQuick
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

    Keys.onEscapePressed: editor.close()

    CenteredScroll {
        anchors.fill: parent

        GlassPanel {
            id: panel

            width: Math.min(560, page.width - 32)
            radius: 24
            padding: page.width < 480 ? 20 : 28
            glow: true
            glowStrength: 0.6

            ColumnLayout {
                width: parent.width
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
                        onClicked: editor.close()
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

                EntryForm {
                    Layout.fillWidth: true
                    visible: editor.ready
                    controller: editor
                }
            }
        }
    }
}
