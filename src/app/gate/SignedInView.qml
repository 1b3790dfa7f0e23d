import QtQuick
import Velandra

// What the session gate shows for a signed-in user: the view of the controller's row.
Loader {
    id: host

    property SignedInController signedIn

    sourceComponent: !host.signedIn ? loading
                   : host.signedIn.view === SignedInController.Message ? message
                   : host.signedIn.view === SignedInController.Unlock ? unlock
                   : host.signedIn.view === SignedInController.Vault ? vault : loading

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which QML
    // itself does; the views below read `host`.
    // qmllint disable unqualified

    Component {
        id: loading

        LoadingView {
            text: host.signedIn ? host.signedIn.waitText : ""
        }
    }

    Component {
        id: message

        MessageView {
            text: host.signedIn.message
            canRetry: host.signedIn.canRetry
            onRetry: host.signedIn.retry()
        }
    }

    Component {
        id: unlock

        MasterPasswordGate {
            salt: host.signedIn.salt
            startupProbe: host.signedIn.takeStartupProbe()
        }
    }

    Component {
        id: vault

        UnlockedHome {
            first: host.signedIn.first
            greeting: host.signedIn.greeting
        }
    }
}
