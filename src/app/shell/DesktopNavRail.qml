import QtQuick
import QtQuick.Layouts
import Velandra

// The side navigation of the wide-window screens: the brand, the destinations (the current
// one selected; the others replace the stack, sliding vertically; the security check with
// the vault's score), the signed-in account at the bottom (it opens the account sheet),
// "Blocca ora" and "Esci".
GlassPanel {
    id: rail

    objectName: "desktopNavRail"

    property int current: ShellController.Vault

    implicitWidth: 248
    radius: 0
    padding: 16

    ShellController {
        id: shell
    }
    SignOutController {
        id: signOut
    }
    RailHealthScore {
        id: health
    }

    ColumnLayout {
        width: parent.width
        height: parent.height
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 18
            Layout.topMargin: 6
            Layout.leftMargin: 6
            spacing: 12

            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 10
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ThemePalette.primary }
                    GradientStop { position: 1; color: ThemePalette.shiftHue(ThemePalette.primary, -70) }
                }

                Text {
                    anchors.centerIn: parent
                    text: "V"
                    color: "white"
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }
            }
            Text {
                text: "Velandra"
                color: ThemePalette.onSurface
                font.pixelSize: 20
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
        }

        NavItem {
            objectName: "railVault"
            Layout.fillWidth: true
            icon: "vpn_key"
            label: "Vault"
            selected: rail.current === ShellController.Vault
            onTapped: shell.openFromRail(rail.current, ShellController.Vault)
        }
        NavItem {
            objectName: "railGenerate"
            Layout.fillWidth: true
            icon: "refresh"
            label: "Genera password"
            selected: rail.current === ShellController.Generate
            onTapped: shell.openFromRail(rail.current, ShellController.Generate)
        }
        NavItem {
            objectName: "railHealth"
            Layout.fillWidth: true
            icon: "health_and_safety"
            // "Controllo sicurezza" would not fit beside the score: the screen's title says it.
            label: "Sicurezza"
            badge: health.scored ? String(health.score) : ""
            badgeColor: health.bandColor
            selected: rail.current === ShellController.Health
            onTapped: shell.openFromRail(rail.current, ShellController.Health)
        }
        NavItem {
            objectName: "railSettings"
            Layout.fillWidth: true
            icon: "person"
            label: "Impostazioni"
            selected: rail.current === ShellController.Settings
            onTapped: shell.openFromRail(rail.current, ShellController.Settings)
        }

        Item {
            Layout.fillHeight: true
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: ThemePalette.rowDivider
        }

        Rectangle {
            id: accountRow

            objectName: "railAccount"
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: 52
            radius: 12
            color: (accountArea.containsMouse || accountRow.activeFocus) ? Qt.alpha(ThemePalette.onSurface, 0.06)
                                                                         : "transparent"
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: shell.displayName
            Keys.onReturnPressed: shell.openAccounts()
            Keys.onSpacePressed: shell.openAccounts()

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                spacing: 12

                AccountAvatar {
                    size: 36
                    initials: shell.initials
                    label: shell.displayName
                }
                Text {
                    Layout.fillWidth: true
                    text: shell.displayName
                    color: ThemePalette.onSurface
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            MouseArea {
                id: accountArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: shell.openAccounts()
            }
        }
        NavItem {
            objectName: "railLockNow"
            Layout.fillWidth: true
            icon: "lock"
            label: "Blocca ora"
            onTapped: MasterPasswordNotifier.lockNow()
        }
        NavItem {
            objectName: "railSignOut"
            Layout.fillWidth: true
            icon: "logout"
            label: "Esci"
            destructive: true
            enabled: !signOut.busy
            onTapped: signOut.signOut()
        }
    }
}
