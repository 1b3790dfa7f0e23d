import QtQuick
import Velandra

// The settings row of the popup's shortcut: what it is (or why the desktop does not give
// it to us) and, once tapped, the next key combination pressed becomes the new one.
SettingsRow {
    id: row

    property bool capturing: false

    objectName: "popupShortcutRow"
    // Only where a tray runs.
    visible: TrayWindowNotifier.popupShortcut !== ""
    icon: "keyboard"
    title: "Scorciatoia del popup"
    subtitle: row.capturing ? "Premi la nuova combinazione (Esc per annullare)"
            : TrayWindowNotifier.popupShortcutClaimed ? TrayWindowNotifier.popupShortcut + ": apre il popup del vault da qualsiasi applicazione"
            : TrayWindowNotifier.popupShortcutProblem
    tappable: true
    onTapped: {
        row.capturing = true;
        row.forceActiveFocus();
    }
    onActiveFocusChanged: {
        if (!row.activeFocus)
            row.capturing = false;
    }
    Keys.onPressed: event => {
        if (!row.capturing)
            return;
        event.accepted = true;
        // A modifier alone is half a combination: wait for the key.
        if (event.key === Qt.Key_Control || event.key === Qt.Key_Alt || event.key === Qt.Key_Shift
                || event.key === Qt.Key_Meta || event.key === Qt.Key_AltGr)
            return;
        row.capturing = false;
        if (event.key !== Qt.Key_Escape)
            TrayWindowNotifier.changePopupShortcut(event.key, event.modifiers);
    }
}
