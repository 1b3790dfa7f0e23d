import QtQuick
import Velandra

// The settings page with one of its dialogs over it, to look at with scripts/screenshot
// --qml: `dialog` is "rename", "delete" or "migration", opened by `--invoke openDialog`
// once the window is up, as a tap on its row does. Drawn signed in (--seeded) the
// migration dialog counts the vault's rows; locked (--vault-has-entries) it says the vault
// must be unlocked first.
Item {
    id: screen

    property string dialog: "rename"

    function openDialog() {
        if (screen.dialog === "rename")
            settings.openRename();
        else if (screen.dialog === "delete")
            deletion.open();
        else
            migration.open();
    }

    SettingsPage {
        anchors.fill: parent
    }

    SettingsController {
        id: settings
    }
    DeleteAccountController {
        id: deletion
    }
    VaultMigrationController {
        id: migration
    }
    RenameUserDialog {
        controller: settings
    }
    DeleteAccountDialog {
        controller: deletion
    }
    VaultMigrationDialog {
        controller: migration
    }
}
