import QtQuick
import QtQuick.Controls
import Velandra

// A text button in the primary colour ("Hai dimenticato la password?", "Registrati").
// Disabled it is dimmed and shows no pointing hand.
Button {
    id: link

    flat: true
    padding: 6
    hoverEnabled: true
    opacity: link.enabled ? 1 : 0.5
    Accessible.name: link.text
    Keys.onReturnPressed: if (link.enabled) link.clicked()
    Keys.onEnterPressed: if (link.enabled) link.clicked()

    contentItem: Text {
        text: link.text
        color: ThemePalette.primary
        font.pixelSize: 14
        font.weight: Font.DemiBold
        font.underline: link.hovered || link.visualFocus
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: link.visualFocus ? Qt.alpha(ThemePalette.primary, 0.12) : "transparent"

        HoverHandler {
            cursorShape: link.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
