import QtQuick
import Velandra

// The entry details or the editor for one entry of the signed-in user's vault, as the list
// opens them: `page` is "PasswordDetails" or "PasswordManagement", `row` the entry's row in
// the list sorted A to Z, and `add` opens the editor for a new entry instead. For
// scripts/screenshot --qml with a signed-in, unlocked account only.
Item {
    id: screen

    property string page: "PasswordDetails"
    property int row: 0
    property bool add: false

    VaultListController {
        id: list
    }

    Loader {
        id: loader

        anchors.fill: parent
    }

    Timer {
        interval: 50
        repeat: true
        running: !loader.item
        onTriggered: {
            if (screen.add)
                loader.setSource(Navigator.pageUrl(screen.page), {});
            else if (list.view === VaultListController.Ready)
                loader.setSource(Navigator.pageUrl(screen.page), { entry: list.entryAt(screen.row) });
        }
    }
}
