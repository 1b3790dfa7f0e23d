import QtQuick
import QtQuick.Layouts
import Velandra

// The narrow list's filter block: the category chips ("Tutto" first) and, under them, the
// sort controls, each row scrolling sideways. A small ring until the stream delivers;
// nothing on a failure (the list shows it).
Item {
    id: block

    required property VaultListController controller

    implicitHeight: block.controller.view === VaultListController.Ready ? rows.implicitHeight : 28

    ProgressRing {
        anchors.centerIn: parent
        width: 22
        height: 22
        running: block.controller.view === VaultListController.Loading
        visible: running
    }

    ColumnLayout {
        id: rows

        width: parent.width
        visible: block.controller.view === VaultListController.Ready
        spacing: 10

        SidewaysScroll {
            Layout.fillWidth: true
            implicitHeight: chips.height
            contentWidth: chips.width

            Row {
                id: chips

                spacing: 8

                CategoryChip {
                    objectName: "allCategoriesChip"
                    label: "Tutto"
                    selected: block.controller.category === "Tutto"
                    onTapped: block.controller.chooseCategory("Tutto")
                }
                Repeater {
                    model: block.controller.categories
                    onItemAdded: (index, item) => item.chosen.connect(block.controller.chooseCategory)

                    delegate: CategoryChip {
                        id: chip

                        required property var modelData

                        signal chosen(string category)

                        label: chip.modelData.label
                        selected: chip.modelData.label === block.controller.category
                        onTapped: chip.chosen(chip.modelData.label)
                    }
                }
            }
        }

        SidewaysScroll {
            Layout.fillWidth: true
            implicitHeight: sort.height
            contentWidth: sort.width

            SortControls {
                id: sort

                controller: block.controller
            }
        }
    }
}
