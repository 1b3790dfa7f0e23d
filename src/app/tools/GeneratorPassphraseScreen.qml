import QtQuick
import Velandra

// The generator page switched to passphrases, in the form the window's width picks, as a
// user who chose "Parole" sees it. For scripts/screenshot --qml only.
Loader {
    id: screen

    sourceComponent: Navigator.isWide(screen.width) ? desktop : mobile
    onLoaded: screen.item.controller.mode = PasswordGeneratorController.Passphrase

    // Shows the line the rating gives lowercase passphrases (--invoke).
    function turnCapitalsOff() {
        screen.item.controller.setCapitals(false);
    }

    // qmllint disable unqualified
    Component {
        id: desktop

        PasswordGeneratorDesktop {
        }
    }
    Component {
        id: mobile

        PasswordGenerator {
        }
    }
    // qmllint enable unqualified
}
