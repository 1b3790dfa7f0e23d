import QtQuick
import Velandra

// A wait of the session gate: a progress ring in the primary colour on the aurora. The
// ring comes only once the wait has lasted a moment: most waits end sooner, and a spinning
// ring redraws the whole window every frame (costly where the GPU is emulated).
AuroraBackground {
    id: loading

    property bool waitedLong: false
    property bool waitedVeryLong: false
    // Said under the ring, with it. A wait of several seconds is the server's: said so
    // when the page says nothing of its own.
    property string text: ""
    readonly property string shownText: loading.text !== "" ? loading.text
                                      : loading.waitedVeryLong ? "In attesa di risposta dal server…" : ""

    Timer {
        interval: 400
        running: true
        onTriggered: loading.waitedLong = true
    }
    Timer {
        interval: 4000
        running: true
        onTriggered: loading.waitedVeryLong = true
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
        visible: loading.waitedLong && loading.shownText !== ""
        anchors.top: ring.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: loading.shownText
        color: Qt.alpha(ThemePalette.onSurface, 0.7)
        font.pixelSize: 14
        Accessible.role: Accessible.StaticText
        Accessible.name: loading.shownText
    }
}
