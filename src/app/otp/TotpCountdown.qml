import QtQuick
import QtQuick.Shapes
import Velandra

// The seconds a one-time code has left: a ring that empties as the code runs out, with the
// number in its middle, in the error colour for the last seconds.
Item {
    id: countdown

    property int seconds
    property real remaining
    property bool ending: false
    property real thickness: 3
    readonly property color tint: countdown.ending ? ThemePalette.error : ThemePalette.primary

    implicitWidth: 34
    implicitHeight: 34
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Secondi rimasti: " + countdown.seconds

    Shape {
        anchors.fill: parent
        // Multisampled so the thin arc stays smooth.
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: Qt.alpha(countdown.tint, 0.18)
            strokeWidth: countdown.thickness
            fillColor: "transparent"

            PathAngleArc {
                centerX: countdown.width / 2
                centerY: countdown.height / 2
                radiusX: countdown.width / 2 - countdown.thickness
                radiusY: countdown.height / 2 - countdown.thickness
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: countdown.tint
            strokeWidth: countdown.thickness
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: countdown.width / 2
                centerY: countdown.height / 2
                radiusX: countdown.width / 2 - countdown.thickness
                radiusY: countdown.height / 2 - countdown.thickness
                startAngle: -90
                sweepAngle: 360 * countdown.remaining
            }
        }
    }
    Text {
        anchors.centerIn: parent
        text: countdown.seconds
        color: countdown.tint
        font.pixelSize: Math.round(countdown.height * 0.36)
        font.weight: Font.Bold
        Accessible.ignored: true
    }
}
