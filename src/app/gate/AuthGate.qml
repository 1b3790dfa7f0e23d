import QtQuick
import Velandra

// The root screen: waits for the first auth event, then shows the sign-in and
// registration screens or the signed-in flow, replacing what it shows in place.
Item {
    id: page

    AuthGateController {
        id: gate
    }

    Loader {
        anchors.fill: parent
        sourceComponent: gate.phase === AuthGateController.SignedOut ? signedOutView
                       : gate.phase === AuthGateController.SignedIn ? signedInView : loadingView
    }

    Component {
        id: loadingView

        LoadingView {
        }
    }

    Component {
        id: signedOutView

        LoginRegister {
        }
    }

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which QML
    // itself does.
    // qmllint disable unqualified
    Component {
        id: signedInView

        SignedInView {
            signedIn: gate.signedIn
        }
    }
}
