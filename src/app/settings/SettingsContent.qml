import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The rows of "Impostazioni" in one scrolling column: account, security, appearance,
// system and the support links. Each switch shows a shared state object's value and asks
// the controller to change it.
Item {
    id: content

    // Below 1000 logical pixels sign-out sits here; wider windows have it in the rail.
    property bool wide: false

    SettingsController {
        id: settings
    }
    SignOutController {
        id: signOut
    }
    DeleteAccountController {
        id: deletion
    }
    VaultMigrationController {
        id: migration
    }
    ChangeMasterPasswordController {
        id: masterChange
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 22

            SettingsSection {
                Layout.fillWidth: true
                title: "Account"

                SettingsRow {
                    icon: "mail"
                    title: "Email"
                    subtitle: settings.email
                }
                SettingsRow {
                    objectName: "renameRow"
                    icon: "person"
                    title: "Username"
                    subtitle: settings.username
                    tappable: true
                    trailing: Component {
                        Icon {
                            name: "edit"
                            size: 20
                            color: ThemePalette.onSurfaceVariant
                        }
                    }
                    onTapped: settings.openRename()
                }
                SettingsRow {
                    objectName: "signOutRow"
                    visible: !content.wide
                    icon: "logout"
                    title: "Esci"
                    destructive: true
                    tappable: !signOut.busy
                    onTapped: signOut.signOut()
                }
                SettingsRow {
                    objectName: "deleteAccountRow"
                    icon: "delete_forever"
                    title: "Elimina account"
                    destructive: true
                    tappable: true
                    onTapped: deletion.open()
                }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: "Sicurezza"

                SettingsRow {
                    objectName: "securityHealthRow"
                    icon: "health_and_safety"
                    title: "Controllo sicurezza"
                    subtitle: "Password deboli, riutilizzate, datate o compromesse"
                    accent: true
                    tappable: true
                    onTapped: settings.openSecurityHealth(Navigator.isWide(Window.width))
                }
                SwitchRow {
                    objectName: "biometricRow"
                    visible: settings.biometricOffered
                    icon: "fingerprint"
                    title: "Sblocco biometrico"
                    subtitle: "Impronta o volto al posto della master password dopo un blocco"
                    checked: MasterPasswordNotifier.biometricEnabled
                    busy: settings.savingBiometric
                    onToggleRequested: on => settings.setBiometricEnabled(on)
                }
                SettingsRow {
                    objectName: "changeMasterPasswordRow"
                    icon: "key"
                    title: "Cambia master password"
                    subtitle: "Cifra di nuovo tutto il vault con una nuova master password"
                    accent: true
                    tappable: true
                    onTapped: masterChange.open()
                }
                ChoiceRow {
                    objectName: "idleLockRow"
                    icon: "timer"
                    title: "Blocco automatico"
                    subtitle: "Richiudi il vault dopo questo tempo senza usarlo"
                    options: TimeoutPreferences.idleLockOptions
                    value: TimeoutPreferences.idleLockSeconds
                    onChosen: value => settings.setIdleLockSeconds(value)
                }
                ChoiceRow {
                    objectName: "clipboardClearRow"
                    icon: "content_paste_off"
                    title: "Pulizia degli appunti"
                    subtitle: "Togli dagli appunti una password copiata dopo questo tempo"
                    options: TimeoutPreferences.clipboardClearOptions
                    value: TimeoutPreferences.clipboardClearSeconds
                    onChosen: value => settings.setClipboardClearSeconds(value)
                }
                SettingsRow {
                    objectName: "migrationRow"
                    icon: "sync_lock"
                    title: "Aggiorna la cifratura del vault"
                    subtitle: "Riscrive i record ancora in un formato di cifratura più vecchio"
                    accent: true
                    tappable: true
                    onTapped: migration.open()
                }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: "Aspetto"

                SettingsRow {
                    objectName: "themeRow"
                    icon: "palette"
                    title: "Cambia il tema dell'app"
                    subtitle: "Colore d'accento e modalità chiara/scura"
                    accent: true
                    tappable: true
                    trailing: Component {
                        Rectangle {
                            implicitWidth: 18
                            implicitHeight: 18
                            radius: 9
                            color: ThemePalette.primary
                        }
                    }
                    onTapped: settings.openThemeChoice()
                }
                SwitchRow {
                    objectName: "realIconsRow"
                    icon: "image"
                    title: "Icone reali dei provider"
                    subtitle: "Indovina il dominio dal nome del provider e chiede il logo a Google, mai la password"
                    checked: IconPreferencesNotifier.showRealIcons
                    onToggleRequested: on => settings.setRealIconsEnabled(on)
                }
            }

            SettingsSection {
                Layout.fillWidth: true
                title: "Sistema"

                SwitchRow {
                    objectName: "autostartRow"
                    icon: "power_settings_new"
                    // Elsewhere the application starts at the desktop sign-in, not with Windows.
                    title: Qt.platform.os === "windows" ? "Avvia con Windows" : "Avvia all'accesso"
                    subtitle: "All'accesso, Velandra parte minimizzato nel tray"
                    checked: AutostartNotifier.enabled
                    busy: settings.savingAutostart
                    onToggleRequested: on => settings.setAutostartEnabled(on)
                }
                SwitchRow {
                    objectName: "lockInTrayRow"
                    icon: "lock_clock"
                    title: "Blocco automatico nel tray"
                    subtitle: "Richiudi il vault per inattività anche quando la finestra è ridotta nel tray"
                    checked: MasterPasswordNotifier.lockWhileInTray
                    onToggleRequested: on => settings.setLockWhileInTrayEnabled(on)
                }
                PopupShortcutRow {
                }
                UpdateSettingsRow {
                }
                SwitchRow {
                    objectName: "updateAtStartRow"
                    icon: "update"
                    title: "Cerca aggiornamenti all'avvio"
                    subtitle: "A ogni avvio chiede al server degli aggiornamenti se c'è una nuova versione"
                    checked: UpdateFlow.checkAtStart
                    onToggleRequested: on => UpdateFlow.checkAtStart = on
                }
            }

            DataSettingsSection {
                Layout.fillWidth: true
            }

            BrowserSettingsSection {
                Layout.fillWidth: true
            }

            SettingsSection {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                title: "Sostieni"

                Repeater {
                    model: [
                        { name: "PayPal", link: SettingsController.PayPal },
                        { name: "Ko-fi", link: SettingsController.KoFi },
                        { name: "Buy Me a Coffee", link: SettingsController.BuyMeACoffee }
                    ]

                    SettingsRow {
                        id: supportRow

                        required property var modelData

                        icon: "local_cafe"
                        title: supportRow.modelData.name
                        subtitle: "Offri un caffè allo sviluppatore"
                        accent: true
                        tappable: true
                        // The linter of Qt 6.4 cannot resolve ids of this file inside a
                        // delegate, which QML itself does.
                        // qmllint disable unqualified
                        onTapped: settings.openSupportLink(supportRow.modelData.link)
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }

    RenameUserDialog {
        controller: settings
    }
    DeleteAccountDialog {
        controller: deletion
    }
    VaultMigrationDialog {
        controller: migration
    }
    ChangeMasterPasswordDialog {
        controller: masterChange
    }
}
