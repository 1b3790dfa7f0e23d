import QtQuick
import QtQuick.Layouts
import Velandra

// Stands in for the home screens: the vault is open.
AuroraBackground {
    id: page

    objectName: "vaultUnlocked"
    property bool first: false

    CenteredScroll {
        anchors.fill: parent

        GlassPanel {
            width: Math.min(480, page.width - 48)
            radius: 24
            padding: 28
            backdrop: page.glassBackdrop

            ColumnLayout {
                width: parent.width
                spacing: 12

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "lock_open"
                    size: 44
                    color: ThemePalette.primary
                }
                Text {
                    Layout.fillWidth: true
                    text: "Vault sbloccato"
                    color: ThemePalette.onSurface
                    font.pixelSize: 24
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    Layout.fillWidth: true
                    text: "Il tuo vault è sbloccato e pronto."
                    color: Qt.alpha(ThemePalette.onSurface, 0.7)
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
