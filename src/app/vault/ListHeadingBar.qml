import QtQuick
import QtQuick.Layouts
import Velandra

// The heading over a vault list with the "Preferiti" filter and the way to the trash.
RowLayout {
    id: bar

    required property VaultListController controller
    property string text: "LE TUE PASSWORD"

    spacing: 8

    SectionHeading {
        Layout.fillWidth: true
        text: bar.controller.favoritesOnly ? "PREFERITI" : bar.text
    }
    CategoryChip {
        objectName: "favoritesFilter"
        label: "Preferiti"
        icon: "star"
        selected: bar.controller.favoritesOnly
        onTapped: bar.controller.favoritesOnly = !bar.controller.favoritesOnly
    }
    CategoryChip {
        objectName: "trashButton"
        label: bar.controller.trashCount > 0 ? "Cestino (" + bar.controller.trashCount + ")" : "Cestino"
        icon: "delete"
        onTapped: bar.controller.openTrash()
    }
}
