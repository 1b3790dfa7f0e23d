import QtQuick
import QtQuick.Layouts
import Velandra

// The live requirement lines under a new password and its confirmation: the four character
// classes, the length, the match and the verdict, as the controller's requirements say.
GridLayout {
    id: lines

    required property PasswordRequirements requirements

    visible: lines.requirements.shown
    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    PswManagerStrength {
        Layout.fillWidth: true
        met: lines.requirements.hasLower
        text: "Minuscole"
    }
    PswManagerStrength {
        Layout.fillWidth: true
        met: lines.requirements.hasUpper
        text: "Maiuscole"
    }
    PswManagerStrength {
        Layout.fillWidth: true
        met: lines.requirements.hasNumber
        text: "Numeri"
    }
    PswManagerStrength {
        Layout.fillWidth: true
        met: lines.requirements.hasSymbol
        text: "Simboli"
    }
    PswManagerStrength {
        Layout.columnSpan: 2
        Layout.fillWidth: true
        objectName: "lengthLine"
        met: lines.requirements.longEnough
        text: "Almeno " + lines.requirements.minimumLength + " caratteri"
    }
    PswManagerStrength {
        Layout.columnSpan: 2
        Layout.fillWidth: true
        objectName: "matchLine"
        met: lines.requirements.passwordsMatch
        text: lines.requirements.passwordsMatch ? "Le password coincidono" : "Le password non coincidono"
    }
    PswManagerStrength {
        Layout.columnSpan: 2
        Layout.fillWidth: true
        objectName: "strengthLine"
        met: lines.requirements.allMet
        text: lines.requirements.verdict
    }
}
