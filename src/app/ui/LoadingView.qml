import QtQuick
import Velandra

// A wait of the session gate: a progress ring in the primary colour on the aurora. The
// ring comes only once the wait has lasted a moment: most waits end sooner, and a spinning
// ring redraws the whole window every frame (costly where the GPU is emulated).
AuroraBackground {
    id: loading

    property bool waitedLong: false

    Timer {
        interval: 400
        running: true
        onTriggered: loading.waitedLong = true
    }

    ProgressRing {
        anchors.centerIn: parent
        width: 40
        height: 40
        thickness: 3.5
        running: loading.waitedLong
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Caricamento"
    }
}
