import QtQuick
import Velandra

// A wait of the session gate: a progress ring in the primary colour on the aurora.
AuroraBackground {
    ProgressRing {
        anchors.centerIn: parent
        width: 40
        height: 40
        thickness: 3.5
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Caricamento"
    }
}
