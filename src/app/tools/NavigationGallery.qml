import QtQuick
import QtQuick.Layouts
import Velandra

// The navigation and dashboard components in their states, to look at with
// scripts/screenshot --qml: the rail with its items, the bottom bar with labels and,
// under 400 pixels, without; the items alone; the account badge; the score card and the
// issue rows.
AuroraBackground {
    id: gallery

    RowLayout {
        anchors.fill: parent
        spacing: 0

        DesktopNavRail {
            Layout.fillHeight: true
            current: ShellController.Generate
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 24
            spacing: 18

            RowLayout {
                spacing: 16

                ColumnLayout {
                    spacing: 6

                    NavItem { Layout.preferredWidth: 220; icon: "vpn_key"; label: "Vault"; selected: true }
                    NavItem { Layout.preferredWidth: 220; icon: "refresh"; label: "Genera password" }
                    NavItem { Layout.preferredWidth: 220; icon: "logout"; label: "Esci"; destructive: true }
                }
                AccountAvatar { size: 44; initials: "GR"; label: "Giulia Rossi" }
                CenterAddButton {}
                NavbarComponent { Layout.preferredWidth: 80; icon: "home"; label: "Home"; selected: true }
                NavbarComponent { Layout.preferredWidth: 80; icon: "vpn_key"; label: "Vault" }
            }

            SecurityScoreCard {
                Layout.preferredWidth: 420
                score: 72
                band: "Buono"
                bandColor: "#7CB342"
                breachesKnown: false
            }

            GlassPanel {
                Layout.preferredWidth: 420
                implicitHeight: issues.implicitHeight
                radius: 20
                padding: 0

                Column {
                    id: issues

                    width: parent.width

                    SecurityIssueRow { icon: "warning"; label: "Password deboli"; value: "3"; tint: "#F57C00" }
                    SecurityIssueRow { icon: "policy"; label: "Password compromesse"; value: "Verifica" }
                }
            }

            Item { Layout.fillHeight: true }

            NavBar {
                Layout.preferredWidth: 520
                items: [
                    { icon: "home", label: "Home", selected: true },
                    { icon: "vpn_key", label: "Vault" },
                    { icon: "refresh", label: "Genera" }
                ]
            }
            NavBar {
                Layout.preferredWidth: 360
                items: [
                    { icon: "home", label: "Home" },
                    { icon: "vpn_key", label: "Vault", selected: true },
                    { icon: "refresh", label: "Genera" }
                ]
            }
        }
    }
}
