import QtQuick
import Velandra

// The entry details or the editor for one entry of the signed-in user's vault, as the list
// opens them: `page` is "PasswordDetails" or "PasswordManagement", `row` the entry's row in
// the list sorted A to Z, and `add` opens the editor for a new entry instead; `scroll`
// (0 to 1) scrolls the page that far down once it is shown, for what lies below the fold.
// For scripts/screenshot --qml with a signed-in, unlocked account only.
Item {
    id: screen

    property string page: "PasswordDetails"
    property int row: 0
    property bool add: false
    property real scroll: 0

    function firstFlickable(item: Item): Flickable {
        if (item instanceof Flickable)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = screen.firstFlickable(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }

    VaultListController {
        id: list
    }

    Loader {
        id: loader

        anchors.fill: parent
    }

    // The page lays out its rows over a few frames: scrolled once they are in place.
    Timer {
        interval: 600
        running: loader.item !== null && screen.scroll > 0
        onTriggered: {
            const area = screen.firstFlickable(loader.item);
            if (area)
                area.contentY = Math.max(0, area.contentHeight - area.height) * Math.min(1, screen.scroll);
        }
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
