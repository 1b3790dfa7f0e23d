import QtQuick
import Velandra

// The app's answer to the browser extension: pairing, which login to fill, saving one.
// A window of the app's own, above the others, so that no page can draw over it or click it.
Window {
    id: window

    objectName: "browserPromptWindow"
    title: "Velandra"
    width: 420
    height: content.implicitHeight + 48
    flags: Qt.Dialog | Qt.WindowStaysOnTopHint
    color: ThemePalette.surface
    visible: BrowserPrompts.kind !== BrowserPrompts.None
    onVisibleChanged: {
        if (visible) {
            x = Screen.virtualX + (Screen.width - width) / 2;
            y = Screen.virtualY + (Screen.height - height) / 3;
            raise();
            requestActivate();
        }
    }

    BrowserPromptContent {
        id: content

        anchors.fill: parent
        anchors.margins: 24
        onChosen: index => BrowserPrompts.choose(index)
        onDeclined: BrowserPrompts.decline()
    }
}
