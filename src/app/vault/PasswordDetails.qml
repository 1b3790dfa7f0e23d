import QtQuick
import QtQuick.Layouts
import Velandra

// One entry as it was when opened: header with icon, provider, creation date and category;
// username and password with copy buttons, the password masked until shown, its strength;
// the live one-time code; the notes; "Modifica password" and delete.
AuroraBackground {
    id: page

    objectName: "passwordDetails"

    property var entry

    PasswordDetailsController {
        id: controller

        entry: page.entry
    }

    EntryExtrasDetailsController {
        id: extrasController

        // As the details controller has it now: a save from the editor or a change on
        // another device reaches the addresses, fields and history too.
        entry: controller.entry
        // The star and "Ripristina" save at once: the whole screen then shows the entry as saved.
        onSaved: saved => controller.entry = saved
    }

    Keys.onEscapePressed: controller.close()

    // The entry shown is the chosen one: Ctrl+C copies its password, Ctrl+B its username.
    Shortcut {
        sequence: "Ctrl+C"
        enabled: page.visible && page.enabled
        onActivated: controller.copyPassword()
    }
    Shortcut {
        sequence: "Ctrl+B"
        enabled: page.visible && page.enabled
        onActivated: controller.copyUsername()
    }

    CenteredScroll {
        anchors.fill: parent
        margin: 20

        ColumnLayout {
            width: Math.min(620, page.width - 40)
            spacing: 18

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 12

                SiteIconTile {
                    size: 40
                    siteIcon: controller.siteIcon
                    categoryIcon: controller.categoryIcon
                    color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.18 : 0.12)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Text {
                        Layout.fillWidth: true
                        text: controller.provider
                        color: ThemePalette.onSurface
                        font.pixelSize: 24
                        font.weight: Font.Black
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Row {
                        spacing: 8

                        Text {
                            visible: controller.createdLabel !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            text: controller.createdLabel
                            color: Qt.alpha(ThemePalette.onSurface, 0.6)
                            font.pixelSize: 13
                        }
                        Rectangle {
                            visible: controller.createdLabel !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            width: 4
                            height: 4
                            radius: 2
                            color: Qt.alpha(ThemePalette.onSurface, 0.4)
                        }
                        CategoryPill {
                            text: controller.category
                            icon: controller.categoryIcon
                        }
                    }
                }
                IconAction {
                    objectName: "favoriteButton"
                    glyph: extrasController.favorite ? "star" : "star_border"
                    iconColor: extrasController.favorite ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.75)
                    label: extrasController.favorite ? "Rimuovi dai preferiti" : "Aggiungi ai preferiti"
                    enabled: !extrasController.saving
                    onClicked: extrasController.toggleFavorite()
                }
                IconAction {
                    objectName: "closeButton"
                    glyph: "close"
                    label: "Chiudi"
                    onClicked: controller.close()
                }
            }

            SettingsSection {
                Layout.fillWidth: true

                DetailField {
                    label: "Username"
                    icon: "person"
                    value: controller.username
                    trailing: IconAction {
                        objectName: "copyUsernameButton"
                        glyph: controller.usernameCopied ? "check" : "content_copy"
                        iconColor: controller.usernameCopied ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.75)
                        label: "Copia username"
                        onClicked: controller.copyUsername()
                    }
                }
                DetailField {
                    label: "Password"
                    icon: "vpn_key"
                    value: controller.shownPassword
                    monospace: true
                    trailing: [
                        IconAction {
                            objectName: "showPasswordButton"
                            glyph: controller.passwordShown ? "visibility_off" : "visibility"
                            label: controller.passwordShown ? "Nascondi password" : "Mostra password"
                            onClicked: controller.togglePasswordShown()
                        },
                        IconAction {
                            objectName: "copyPasswordButton"
                            glyph: controller.passwordCopied ? "check" : "content_copy"
                            iconColor: controller.passwordCopied ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.75)
                            label: "Copia password"
                            onClicked: controller.copyPassword()
                        }
                    ]
                    footer: StrengthLine {
                        width: parent ? parent.width : 0
                        color: controller.strengthColor
                        text: controller.strengthAdvice
                    }
                }
                TotpCodeView {
                    visible: controller.totp !== ""
                    uri: controller.totp
                }
                DetailField {
                    visible: controller.notes !== ""
                    label: "Note"
                    icon: "notes"
                    value: controller.notes
                }
            }

            EntryExtrasDetails {
                Layout.fillWidth: true
                controller: extrasController
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                spacing: 12

                CustomButton {
                    Layout.fillWidth: true
                    objectName: "editButton"
                    iconName: "edit"
                    text: "Modifica password"
                    onClicked: controller.edit()
                }
                DeleteEntryButton {
                    objectName: "deleteButton"
                    onClicked: controller.askDelete()
                }
            }
        }
    }

    DeleteConfirmation {
        asked: controller.deleteAsked
        message: controller.deleteQuestion
        busy: controller.deleting
        onConfirmed: controller.confirmDelete()
        onCancelled: controller.cancelDelete()
    }
}
