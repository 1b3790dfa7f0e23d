import QtQuick
import Velandra

// The settings page with one of its dialogs over it, to look at with scripts/screenshot
// --qml: `dialog` is "rename", "delete", "migration" or "master" (the change of the master
// password, with `newPassword` typed in, and `currentPassword` too when given; with
// `submit` it also starts the change), opened by `--invoke openDialog` once the window is
// up, as a tap on its row does. Drawn signed in (--seeded) the migration dialog counts the
// vault's rows; locked (--vault-has-entries) it says the vault must be unlocked first.
Item {
    id: screen

    property string dialog: "rename"
    property string currentPassword: ""
    property string newPassword: ""
    property bool submit: false

    function openDialog() {
        if (screen.dialog === "rename") {
            settings.openRename();
        } else if (screen.dialog === "delete") {
            deletion.open();
        } else if (screen.dialog === "master") {
            masterChange.open();
            masterChange.current = screen.currentPassword;
            masterChange.next = screen.newPassword;
            masterChange.confirmation = screen.newPassword;
            if (screen.submit)
                masterChange.submit();
        } else {
            migration.open();
        }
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
    ChangeMasterPasswordController {
        id: masterChange
    }
    ChangeMasterPasswordDialog {
        controller: masterChange
    }
}
