import QtQuick
import Velandra

// A small upper-case heading over a block of a screen ("LE TUE PASSWORD").
Text {
    color: Qt.alpha(ThemePalette.onSurface, 0.6)
    font.pixelSize: 12
    font.weight: Font.Bold
    font.letterSpacing: 1.2
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
