import QtQuick
import Velandra

// What a vault screen shows before its vault: a progress ring until the salt is known, the
// unlock screen while the vault is locked, then the screen's own layout (`vault`), which
// comes back with the same search, sort and category after an unlock.
Loader {
    id: gate

    required property VaultListController controller
    property Component vault

    sourceComponent: gate.controller.view === VaultListController.WaitingForSalt ? loading
                   : gate.controller.view === VaultListController.Locked ? unlock : gate.vault

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which QML
    // itself does.
    // qmllint disable unqualified

    Component {
        id: loading

        LoadingView {
        }
    }

    Component {
        id: unlock

        MasterPasswordGate {
            salt: gate.controller.salt
        }
    }
}
