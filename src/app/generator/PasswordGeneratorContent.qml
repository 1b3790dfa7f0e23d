import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The generator panel: the password with its copy button and strength bar, the length and
// the classes, and the buttons. Its settings last as long as the screen.
ColumnLayout {
    id: panel

    property alias selectionMode: generator.selectionMode
    readonly property alias controller: generator

    spacing: 22

    PasswordGeneratorController {
        id: generator
    }

    SettingsSection {
        Layout.fillWidth: true
        title: "Password generata"

        Item {
            width: parent.width
            implicitHeight: outputColumn.implicitHeight + 32

            ColumnLayout {
                id: outputColumn

                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 54
                    radius: 12
                    color: ThemePalette.inputFill

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 6
                        spacing: 8

                        TextEdit {
                            objectName: "generatedPassword"
                            Layout.fillWidth: true
                            text: generator.output
                            readOnly: true
                            selectByMouse: true
                            color: ThemePalette.onSurface
                            selectionColor: Qt.alpha(ThemePalette.primary, 0.4)
                            font.family: "monospace"
                            font.pixelSize: 19
                            wrapMode: TextEdit.WrapAnywhere
                            Accessible.role: Accessible.EditableText
                            Accessible.name: "Password generata"
                        }
                        IconButton {
                            objectName: "copyGeneratedButton"
                            iconName: generator.copied ? "check" : "content_copy"
                            tint: generator.copied ? ThemePalette.primary : ThemePalette.onSurface
                            label: "Copia password"
                            onClicked: generator.copy()
                        }
                    }
                }

                Item {
                    id: track

                    Layout.fillWidth: true
                    implicitHeight: 5

                    Rectangle {
                        anchors.fill: parent
                        radius: 2.5
                        color: Qt.alpha(ThemePalette.onSurface, 0.1)
                    }
                    Rectangle {
                        objectName: "strengthBar"
                        height: parent.height
                        radius: 2.5
                        width: Math.max(0, Math.min(track.width, generator.barShare * panel.Window.width))
                        color: generator.ratingColor

                        Behavior on width { NumberAnimation { duration: 200 } }
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        Layout.fillWidth: true
                        text: "Robustezza"
                        color: Qt.alpha(ThemePalette.onSurface, 0.7)
                        font.pixelSize: 14
                    }
                    Text {
                        objectName: "ratingLabel"
                        text: generator.ratingLabel
                        color: generator.ratingColor
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }

    SettingsSection {
        Layout.fillWidth: true
        title: "Preferenze"

        Item {
            width: parent.width
            implicitHeight: lengthColumn.implicitHeight + 24

            ColumnLayout {
                id: lengthColumn

                anchors.fill: parent
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 14

                    Rectangle {
                        implicitWidth: 34
                        implicitHeight: 34
                        radius: 10
                        color: ThemePalette.tileFill

                        Icon {
                            anchors.centerIn: parent
                            name: "straighten"
                            size: 19
                            color: Qt.alpha(ThemePalette.onSurface, 0.8)
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Lunghezza password"
                        color: ThemePalette.onSurface
                        font.pixelSize: 15
                        font.weight: Font.Medium
                    }
                    Rectangle {
                        implicitWidth: Math.max(40, lengthText.implicitWidth + 20)
                        implicitHeight: 28
                        radius: 14
                        color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.22 : 0.14)

                        Text {
                            id: lengthText

                            anchors.centerIn: parent
                            text: generator.roundedLength
                            color: ThemePalette.primary
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                    }
                }
                Slider {
                    objectName: "lengthSlider"
                    Layout.fillWidth: true
                    from: 8
                    to: 20
                    stepSize: 1
                    snapMode: Slider.SnapAlways
                    palette.dark: ThemePalette.primary
                    palette.highlight: ThemePalette.primary
                    value: generator.length
                    Accessible.name: "Lunghezza password"
                    onMoved: generator.length = value
                }
            }
        }
        SwitchRow {
            objectName: "lowercaseSwitch"
            title: "Lettere minuscole"
            subtitle: "a b c…"
            checked: generator.useLowercase
            onToggleRequested: on => generator.setClass(PasswordGeneratorController.Lowercase, on)
        }
        SwitchRow {
            objectName: "uppercaseSwitch"
            title: "Lettere maiuscole"
            subtitle: "A B C…"
            checked: generator.useUppercase
            onToggleRequested: on => generator.setClass(PasswordGeneratorController.Uppercase, on)
        }
        SwitchRow {
            objectName: "numbersSwitch"
            title: "Numeri"
            subtitle: "0 1 2…"
            checked: generator.useNumbers
            onToggleRequested: on => generator.setClass(PasswordGeneratorController.Numbers, on)
        }
        SwitchRow {
            objectName: "symbolsSwitch"
            title: "Caratteri speciali"
            subtitle: "! @ # …"
            checked: generator.useSymbols
            onToggleRequested: on => generator.setClass(PasswordGeneratorController.Symbols, on)
        }
        SwitchRow {
            objectName: "excludeDuplicatesSwitch"
            title: "Escludi duplicati"
            subtitle: "Nessun carattere ripetuto"
            checked: generator.excludeDuplicates
            onToggleRequested: on => generator.setExcludeDuplicates(on)
        }
    }

    CustomButton {
        objectName: "usePasswordButton"
        visible: generator.selectionMode
        Layout.fillWidth: true
        text: "Usa questa password"
        iconName: "check"
        onClicked: generator.usePassword()
    }
    CustomButton {
        objectName: "regenerateButton"
        Layout.fillWidth: true
        text: "Genera nuova password"
        iconName: "refresh"
        backgroundColor: generator.selectionMode ? ThemePalette.primaryContainer : ThemePalette.primary
        onClicked: generator.regenerate()
    }
}
