import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// Every shared component in its states, to look at (scripts/screenshot --qml) and to load
// in a test that fails on any QML warning.
AuroraBackground {
    id: gallery

    property string segment: "all"

    Flickable {
        anchors.fill: parent
        contentHeight: columns.implicitHeight + 64

        RowLayout {
            id: columns

            x: 32
            y: 32
            width: gallery.width - 64
            spacing: 32

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 20

                AuthBrandHeader {
                    Layout.fillWidth: true
                    title: "Bentornato"
                    subtitle: "Accedi per aprire il tuo vault cifrato"
                }

                GlassPanel {
                    Layout.fillWidth: true
                    glow: true

                    ColumnLayout {
                        width: parent.width
                        spacing: 12

                        Text {
                            text: "Pannello in vetro"
                            color: ThemePalette.onSurface
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                        }
                        PswManagerStrength { met: true; text: "Almeno 12 caratteri" }
                        PswManagerStrength { met: false; text: "Almeno un simbolo" }
                    }
                }

                GlassSegmented {
                    Layout.fillWidth: true
                    value: gallery.segment
                    options: [
                        { icon: "apps", label: "Tutte", value: "all" },
                        { icon: "warning", label: "Deboli", value: "weak" },
                        { icon: "history", label: "Datate", value: "old" }
                    ]
                    onActivated: (value) => gallery.segment = value
                }

                Row {
                    spacing: 8

                    Repeater {
                        model: ThemePalette.accentNames

                        delegate: BiColor {
                            required property string modelData

                            label: modelData
                            color: ThemePalette.accentColor(modelData, ThemePalette.dark)
                            dark: ThemePalette.dark
                            selected: modelData === ThemePalette.accentName
                        }
                    }
                }

                CustomButton { Layout.fillWidth: true; text: "Sblocca"; iconName: "lock_open" }
                CustomButton { Layout.fillWidth: true; text: "Disabilitato"; enabled: false }
                CustomButton { Layout.fillWidth: true; text: "Attendere"; busy: true; enabled: false }
                CustomButton { Layout.fillWidth: true; text: "Chiaro"; backgroundColor: "#F5F5F5" }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 20

                CustomTextField {
                    Layout.fillWidth: true
                    icon: "email"
                    label: "Inserisci email"
                    validation: FieldValidation.Email
                    text: "mario@esempio"
                    errorText: "Inserisci un'email valida"
                }
                CustomTextField {
                    Layout.fillWidth: true
                    icon: "key"
                    label: "Inserisci password"
                    isPassword: true
                    text: "segreta"
                }
                CustomTextField {
                    Layout.fillWidth: true
                    icon: "person"
                    label: "Nome"
                }

                SettingsSection {
                    Layout.fillWidth: true
                    title: "Sicurezza"

                    SettingsRow {
                        icon: "fingerprint"
                        title: "Sblocco biometrico"
                        subtitle: "Usa Windows Hello per sbloccare il vault"
                        accent: true
                        trailing: Component { AppSwitch { on: true } }
                    }
                    SettingsRow {
                        icon: "timer"
                        title: "Blocco nel vassoio"
                        tappable: true
                    }
                    SettingsRow {
                        icon: "delete_forever"
                        title: "Elimina account"
                        destructive: true
                        tappable: true
                    }
                }

                SettingsSection {
                    Layout.fillWidth: true
                    title: "Vuota"
                }

                SettingsSection {
                    Layout.fillWidth: true

                    SettingsRow { title: "Senza titolo di sezione"; subtitle: "Una riga sola, senza divisore" }
                }
            }
        }
    }
}
