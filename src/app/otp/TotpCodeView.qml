import QtQuick
import Velandra

// An entry's live one-time code as a field of the details screen: the code in two groups,
// the countdown and the copy button; a stored secret that gives no code shows its fault.
DetailField {
    id: view

    property alias uri: code.uri

    label: "Codice monouso"
    icon: "timer"
    value: code.valid ? code.code : code.error
    monospace: code.valid
    valueSize: code.valid ? 24 : 14
    trailing: [
        TotpCountdown {
            visible: code.valid
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            seconds: code.secondsLeft
            remaining: code.remaining
            ending: code.ending
        },
        IconAction {
            objectName: "copyCodeButton"
            visible: code.valid
            glyph: code.copied ? "check" : "content_copy"
            iconColor: code.copied ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.75)
            label: "Copia codice"
            onClicked: code.copy()
        }
    ]

    TotpCodeController {
        id: code
    }
}
