import QtQuick
import Velandra

// The sheet of keyboard shortcuts over the vault list, as F1 or Ctrl+/ opens it. For
// scripts/screenshot --qml with a signed-in, unlocked account.
Item {
    id: screen

    Loader {
        anchors.fill: parent
        source: Navigator.pageUrl(screen.width >= 1000 ? "PasswordListDesktop" : "PasswordListMobile")
    }

    KeyboardShortcutsController {
        id: keys
    }

    ShortcutSheet {
        shown: true
        rows: keys.sheet
    }
}
