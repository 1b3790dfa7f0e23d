import QtQuick
import Velandra

// The sort key and the direction of a vault list, as two segmented controls. The direction
// offers "A → Z"/"Z → A" by provider and "Più recenti"/"Più vecchie" by date.
Row {
    id: controls

    required property VaultListController controller

    spacing: 8

    GlassSegmented {
        objectName: "sortKeyControl"
        width: 220
        options: controls.controller.sortKeyOptions
        value: controls.controller.sortKey
        onActivated: value => controls.controller.chooseSortKey(value)
    }
    GlassSegmented {
        objectName: "directionControl"
        width: 250
        options: controls.controller.directionOptions
        value: controls.controller.ascending
        onActivated: value => controls.controller.chooseDirection(value)
    }
}
