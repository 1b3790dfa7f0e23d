import QtQuick
import Velandra

// A Material Design icon, by its ligature name ("content_copy", "lock", ...).
Text {
    id: icon

    property string name
    property real size: 24

    text: icon.name
    color: ThemePalette.onSurface
    font.family: "Material Icons"
    font.pixelSize: icon.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
