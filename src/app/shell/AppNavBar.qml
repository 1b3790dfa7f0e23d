import QtQuick
import Velandra

// The bottom bar of the signed-in narrow screens, the same on every one of them: the
// destinations (the current one selected; the others replace the stack, sliding
// sideways), "Blocca" (locks the vault now) and the add button, which opens the editor.
NavBar {
    id: bar

    property int current: ShellController.Home

    ShellController {
        id: shell
    }

    function item(name: string, icon: string, label: string, destination: int): var {
        return { name: name, icon: icon, label: label, selected: bar.current === destination,
                 action: () => shell.openFromBar(bar.current, destination) };
    }

    items: [
        bar.item("navBarHome", "home", "Home", ShellController.Home),
        bar.item("navBarVault", "vpn_key", "Vault", ShellController.Vault),
        bar.item("navBarGenerate", "refresh", "Genera", ShellController.Generate),
        bar.item("navBarSettings", "person", "Impostazioni", ShellController.Settings),
        { name: "navBarLockNow", icon: "lock", label: "Blocca", selected: false,
          action: () => MasterPasswordNotifier.lockNow() }
    ]
    onAddTapped: shell.addEntry()
}
