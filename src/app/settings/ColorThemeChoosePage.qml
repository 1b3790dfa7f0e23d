import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The theme choice: a live preview of the theme applied now, the accents as swatches in
// their dark and light colours, and "Conferma". Shown once to a new user by the session
// gate, and later from settings (fromSettings: with a back arrow).
AuroraBackground {
    id: page

    property alias fromSettings: chooser.fromSettings

    ColorThemeController {
        id: chooser
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: panel.height + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        GlassPanel {
            id: panel

            x: (scroller.width - width) / 2
            y: 24
            width: Math.min(560, scroller.width - 32)
            height: column.implicitHeight + 2 * panel.padding
            radius: 24
            padding: 24
            glow: true

            ColumnLayout {
                id: column

                width: parent.width
                spacing: 18

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    IconButton {
                        objectName: "themeBackButton"
                        visible: chooser.fromSettings
                        enabled: !chooser.saving
                        iconName: "arrow_back"
                        label: "Indietro"
                        onClicked: chooser.back()
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Scegli il tuo tema"
                        color: ThemePalette.onSurface
                        font.pixelSize: 26
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                    }
                }

                // The preview: what the application's controls look like in this theme.
                // Its controls do nothing.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    CustomTextField {
                        Layout.fillWidth: true
                        icon: "edit"
                        label: "Questo è un inserimento di testo con questo tema"
                        validation: FieldValidation.Required
                    }
                    CustomButton {
                        Layout.fillWidth: true
                        text: "Questo è un tasto con questo tema"
                        focusPolicy: Qt.NoFocus
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: sampleRow.implicitHeight
                        radius: 16
                        color: ThemePalette.sectionFill
                        border.width: 1
                        border.color: ThemePalette.sectionBorder
                        clip: true

                        PasswordRow {
                            id: sampleRow

                            width: parent.width
                            focus: false
                            activeFocusOnTab: false
                            provider: "Questa è una voce in una lista"
                            notes: "con questo tema"
                            category: "Categoria"
                            categoryIcon: "vpn_key"
                        }
                    }
                    SettingsSection {
                        Layout.fillWidth: true

                        SettingsRow {
                            icon: "palette"
                            title: "Questo è un tile delle impostazioni"
                            subtitle: "con questo tema"
                            accent: true
                        }
                    }
                }

                // The linter of Qt 6.4 takes the delegates for files of their own and cannot
                // resolve ids of this file inside them, which QML itself does.
                // qmllint disable unqualified
                Repeater {
                    model: [true, false]

                    Flow {
                        id: swatchRow

                        required property bool modelData

                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 14

                        Repeater {
                            model: ThemePalette.accentNames

                            BiColor {
                                id: swatch

                                required property string modelData

                                objectName: "swatch_" + swatch.modelData + (swatchRow.modelData ? "_dark" : "_light")
                                dark: swatchRow.modelData
                                color: ThemePalette.accentColor(swatch.modelData, swatchRow.modelData)
                                label: swatch.modelData + (swatchRow.modelData ? " scuro" : " chiaro")
                                selected: ThemePalette.accentName === swatch.modelData && ThemePalette.dark === swatchRow.modelData
                                onTapped: chooser.setPrimaryColor(swatch.modelData, swatchRow.modelData)
                            }
                        }
                    }
                }
                // qmllint enable unqualified

                CustomButton {
                    objectName: "confirmThemeButton"
                    Layout.fillWidth: true
                    text: "Conferma"
                    busy: chooser.saving
                    enabled: !chooser.saving
                    onClicked: chooser.confirm()
                }
            }
        }
    }
}
