import QtQuick
import Velandra

// A wait of the session gate: a progress ring in the primary colour on the aurora. The
// ring comes only once the wait has lasted a moment: most waits end sooner, and a spinning
// ring redraws the whole window every frame (costly where the GPU is emulated).
AuroraBackground {
    id: loading

    property bool waitedLong: false
    // Said under the ring, with it.
    property string text: ""

    Timer {
        interval: 400
        running: true
        onTriggered: loading.waitedLong = true
    }

    ProgressRing {
        id: ring

        anchors.centerIn: parent
        width: 40
        height: 40
        thickness: 3.5
        running: loading.waitedLong
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Caricamento"
    }

    Text {
        visible: loading.waitedLong && loading.text !== ""
        anchors.top: ring.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: loading.text
        color: Qt.alpha(ThemePalette.onSurface, 0.7)
        font.pixelSize: 14
        Accessible.role: Accessible.StaticText
        Accessible.name: loading.text
    }
}
