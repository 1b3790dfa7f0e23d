import QtQuick
import Velandra

// The compact popup's page: the vault in a rounded glass panel over the aurora, as far
// as it can be reached from here (see CompactVaultController).
Item {
    id: view

    objectName: "compactVaultView"

    CompactVaultController {
        id: controller
    }

    AuroraBackground {
        id: aurora

        anchors.fill: parent
    }

    GlassPanel {
        anchors.fill: parent
        anchors.margins: 8
        radius: 20
        padding: 16

        Loader {
            anchors.fill: parent
            sourceComponent: controller.view === CompactVaultController.SignedOut ? signedOut
                           : controller.view === CompactVaultController.Loading ? loading
                           : controller.view === CompactVaultController.NoSalt ? noSalt
                           : controller.view === CompactVaultController.Locked ? locked : unlocked
        }
    }

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which QML
    // itself does.
    // qmllint disable unqualified

    Component {
        id: signedOut

        OpenFullApp {
            message: "Accedi a Velandra per vedere le tue password."
        }
    }

    Component {
        id: loading

        Item {
            ProgressRing {
                anchors.centerIn: parent
            }
        }
    }

    Component {
        id: noSalt

        OpenFullApp {
            message: "Non riusciamo a recuperare la chiave del tuo account."
        }
    }

    Component {
        id: locked

        CompactUnlock {
            salt: controller.salt
        }
    }

    Component {
        id: unlocked

        UnlockedList {
        }
    }
}
