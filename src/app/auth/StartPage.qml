import QtQuick
import QtQuick.Layouts
import Velandra

// The first screen until the session gate takes its place.
AuroraBackground {
    id: page

    GlassPanel {
        anchors.centerIn: parent
        width: Math.min(440, page.width - 48)
        radius: 24
        padding: 32
        backdrop: page.glassBackdrop

        ColumnLayout {
            width: parent.width
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                radius: 16
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ThemePalette.primary }
                    GradientStop { position: 1; color: ThemePalette.shiftHue(ThemePalette.primary, -70) }
                }

                Icon {
                    anchors.centerIn: parent
                    name: "lock"
                    size: 28
                    color: "white"
                }
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Velandra"
                color: ThemePalette.onSurface
                font.pixelSize: 30
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            Text {
                Layout.fillWidth: true
                text: "Il tuo vault, cifrato sul dispositivo."
                color: Qt.alpha(ThemePalette.onSurface, 0.7)
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
