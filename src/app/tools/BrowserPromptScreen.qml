import QtQuick
import Velandra

// The browser prompt window's content with a sample question, to look at with
// scripts/screenshot --qml: `question` is "pairing", "fill" or "save".
Rectangle {
    id: screen

    property string question: "fill"

    color: ThemePalette.backgroundBase

    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: prompt.implicitHeight + 48
        radius: 16
        color: ThemePalette.surface
        border.color: ThemePalette.glassBorder

        BrowserPromptContent {
            id: prompt

            anchors.fill: parent
            anchors.margins: 24
            title: screen.question === "pairing" ? "Collegare il browser Chromium?"
                 : screen.question === "save" ? "Salvare l'accesso per esempio.it?" : "Compilare un accesso?"
            detail: screen.question === "pairing" ? "Collega solo se l'estensione mostra lo stesso codice."
                  : screen.question === "save" ? "anna@esempio.it su login.esempio.it"
                  : "Chromium chiede un accesso per login.esempio.it."
            code: screen.question === "pairing" ? "304 671" : ""
            choices: screen.question === "pairing" ? ["Collega"]
                   : screen.question === "save" ? ["Salva in Velandra"]
                   : ["Compila Esempio su esempio.it", "Compila Esempio (lavoro) su esempio.it"]
            choiceDetails: screen.question === "fill" ? ["anna@esempio.it", "anna.rossi@lavoro.it"] : [""]
            declineText: screen.question === "pairing" ? "Rifiuta" : screen.question === "save" ? "Non ora" : "Annulla"
        }
    }
}
