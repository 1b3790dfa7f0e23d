import QtQuick
import QtQuick.Layouts
import Velandra

// The generator panel: the password with its copy button and strength bar, the choice of
// characters or words (on the generator page only), their settings, and the buttons.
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
                // Why the rule rates these settings lower than the estimate would.
                Text {
                    objectName: "ratingNote"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: generator.ratingNote
                    color: Qt.alpha(ThemePalette.onSurface, 0.7)
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                }
            }
        }
    }

    // First in selection mode (opened from the editor): in reach without scrolling, also on
    // a window only 800 high.
    CustomButton {
        objectName: "usePasswordButton"
        visible: generator.selectionMode
        Layout.fillWidth: true
        text: "Usa questa password"
        iconName: "check"
        onClicked: generator.usePassword()
    }
    GlassSegmented {
        objectName: "generatorMode"
        Layout.fillWidth: true
        visible: !generator.selectionMode
        options: [
            { icon: "text_fields", label: "Caratteri", value: PasswordGeneratorController.Characters },
            { icon: "subject", label: "Parole", value: PasswordGeneratorController.Passphrase }
        ]
        value: generator.mode
        onActivated: value => generator.mode = value
    }

    SettingsSection {
        Layout.fillWidth: true
        visible: generator.mode === PasswordGeneratorController.Characters
        title: "Preferenze"

        GeneratorSliderRow {
            objectName: "length"
            icon: "straighten"
            title: "Lunghezza password"
            from: generator.minLength
            to: generator.maxLength
            value: generator.length
            shownValue: generator.roundedLength
            onMoved: value => generator.length = value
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

    SettingsSection {
        Layout.fillWidth: true
        visible: generator.mode === PasswordGeneratorController.Passphrase
        title: "Preferenze"

        GeneratorSliderRow {
            objectName: "words"
            icon: "subject"
            title: "Numero di parole"
            from: generator.minWords
            to: generator.maxWords
            value: generator.words
            shownValue: generator.words
            onMoved: value => generator.words = Math.round(value)
        }
        SettingsRow {
            title: "Separatore"
            subtitle: "Tra una parola e l'altra"
            // qmllint disable unqualified
            trailing: Component {
                AppComboBox {
                    objectName: "separatorChoice"
                    implicitWidth: 120
                    model: generator.separatorNames
                    currentIndex: generator.separatorIndex
                    Accessible.name: "Separatore"
                    onActivated: index => generator.separatorIndex = index
                }
            }
            // qmllint enable unqualified
        }
        SwitchRow {
            objectName: "capitalsSwitch"
            title: "Iniziali maiuscole"
            subtitle: "Ogni parola comincia con una maiuscola"
            checked: generator.capitals
            onToggleRequested: on => generator.setCapitals(on)
        }
        SwitchRow {
            objectName: "digitSwitch"
            title: "Aggiungi un numero"
            subtitle: "Una cifra dopo una delle parole"
            checked: generator.digit
            onToggleRequested: on => generator.setDigit(on)
        }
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
