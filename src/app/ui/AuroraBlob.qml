import QtQuick
import Qt5Compat.GraphicalEffects

// One aurora circle: its colour at the centre fading to transparent at the rim.
Item {
    id: blob

    required property color color
    required property real diameter

    width: blob.diameter
    height: blob.diameter

    RadialGradient {
        anchors.fill: parent
        horizontalRadius: blob.diameter / 2
        verticalRadius: blob.diameter / 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: blob.color }
            GradientStop { position: 1.0; color: Qt.rgba(blob.color.r, blob.color.g, blob.color.b, 0) }
        }
    }
}
