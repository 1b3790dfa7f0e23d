import QtQuick
import Velandra

// The signed-out screens: the sign-in page, or the registration page after "Registrati".
// A plain item with no required inputs, so the session gate can embed it as it is.
Item {
    id: screens

    property bool showSignIn: true

    // Fills whatever hosts it (the session gate, a Loader, the navigation stack) without
    // anchors, which a StackView would report as conflicting with its transitions.
    width: screens.parent ? screens.parent.width : 0
    height: screens.parent ? screens.parent.height : 0
    focus: true

    Loader {
        id: face

        anchors.fill: parent
        focus: true
        sourceComponent: screens.showSignIn ? signIn : registration
    }

    // Both pages ask for the other face with switchRequested.
    Connections {
        target: face.item
        ignoreUnknownSignals: true

        function onSwitchRequested() {
            screens.showSignIn = !screens.showSignIn;
        }
    }

    Component {
        id: signIn

        LoginPage {
            canSwitch: true
        }
    }

    Component {
        id: registration

        RegisterPage {
        }
    }
}
