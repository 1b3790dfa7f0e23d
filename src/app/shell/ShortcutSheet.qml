import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// "Tasti rapidi": every keyboard shortcut with what it does, in a modal card. Escape, a
// click outside or "Chiudi" close it.
Popup {
    id: sheet

    property bool shown: false
    property var rows: []

    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, (parent ? parent.width : 520) - 32)
    modal: true
    focus: true
    padding: 24
    visible: sheet.shown
    onClosed: if (sheet.shown) sheet.dismissed()
    onOpened: closeButton.forceActiveFocus()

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
        objectName: "shortcutSheet"
        width: sheet.availableWidth
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: "Tasti rapidi"

        Text {
            Layout.fillWidth: true
            text: "Tasti rapidi"
            color: ThemePalette.onSurface
            font.pixelSize: 20
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }

        Repeater {
            model: sheet.rows

            delegate: RowLayout {
                id: line

                required property var modelData

                Layout.fillWidth: true
                spacing: 16

                Item {
                    Layout.preferredWidth: 150
                    Layout.alignment: Qt.AlignTop
                    implicitHeight: keyCap.height

                    Rectangle {
                        id: keyCap

                        width: Math.min(parent.width, keyText.implicitWidth + 16)
                        height: keyText.implicitHeight + 8
                        radius: 6
                        color: ThemePalette.tileFill
                        border.width: 1
                        border.color: ThemePalette.glassBorder

                        Text {
                            id: keyText

                            anchors.centerIn: parent
                            text: line.modelData.keys
                            color: ThemePalette.onSurface
                            font.family: "monospace"
                            font.pixelSize: 13
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: line.modelData.action
                    color: Qt.alpha(ThemePalette.onSurface, 0.85)
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    Accessible.name: line.modelData.keys + ": " + line.modelData.action
                }
            }
        }

        LinkButton {
            id: closeButton

            objectName: "closeShortcutSheet"
            Layout.alignment: Qt.AlignRight
            text: "Chiudi"
            onClicked: sheet.dismissed()
        }
    }
}
