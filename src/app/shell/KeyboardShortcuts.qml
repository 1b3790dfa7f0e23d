import QtQuick
import Velandra

// The shortcuts of the whole window: Ctrl+N (a new entry), Ctrl+L ("Blocca ora") and the
// sheet that lists every shortcut (Ctrl+/ or F1). The screens bind their own (search,
// copy, save) where they draw what those act on.
Item {
    id: keys

    KeyboardShortcutsController {
        id: controller
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: controller.newEntry()
    }
    Shortcut {
        sequence: "Ctrl+L"
        onActivated: controller.lockNow()
    }
    Shortcut {
        sequences: ["Ctrl+/", "F1"]
        onActivated: controller.toggleSheet()
    }

    ShortcutSheet {
        shown: controller.sheetShown
        rows: controller.sheet
        onDismissed: controller.closeSheet()
    }
}
