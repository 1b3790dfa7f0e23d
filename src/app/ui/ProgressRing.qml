import QtQuick
import QtQuick.Shapes
import Velandra

// A small spinning ring for busy controls, in the colour of the content it replaces.
Item {
    id: ring

    property color color: ThemePalette.primary
    property real thickness: 2.5
    property bool running: true

    implicitWidth: 22
    implicitHeight: 22
    visible: ring.running
    Accessible.role: Accessible.Animation
    Accessible.name: "Attendere"

    Shape {
        anchors.fill: parent
        // Multisampled so the thin arc stays smooth.
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.thickness
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.width / 2 - ring.thickness
                radiusY: ring.height / 2 - ring.thickness
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: ring.running && ring.visible
        }
    }
}
