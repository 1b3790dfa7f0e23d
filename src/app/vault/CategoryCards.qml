import QtQuick
import Velandra

// The desktop list's category cards: "Password salvate" with every entry, then one card per
// category in use. A tap makes a card's category current. While the stream has not
// delivered a ring spins; a stream failure shows its text; a vault that does not decrypt
// leaves the strip empty (the list below shows why).
Item {
    id: strip

    required property VaultListController controller

    implicitHeight: 120

    ProgressRing {
        anchors.centerIn: parent
        running: strip.controller.view === VaultListController.Loading
        visible: running
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: strip.controller.streamFailed
        width: parent.width
        text: strip.controller.errorText
        color: ThemePalette.error
        wrapMode: Text.Wrap
    }

    Flickable {
        anchors.fill: parent
        visible: strip.controller.view === VaultListController.Ready
        contentWidth: cards.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        // Room for the selected card's glow.
        leftMargin: 8
        topMargin: 8
        clip: true

        Row {
            id: cards

            spacing: 12

            StatCard {
                objectName: "allCategoriesCard"
                icon: "vpn_key"
                label: "Password salvate"
                countText: strip.controller.totalCount
                selected: strip.controller.category === "Tutto"
                onTapped: strip.controller.chooseCategory("Tutto")
            }
            Repeater {
                model: strip.controller.categories
                onItemAdded: (index, item) => item.chosen.connect(strip.controller.chooseCategory)

                delegate: StatCard {
                    id: card

                    required property var modelData

                    signal chosen(string category)

                    icon: card.modelData.icon
                    label: card.modelData.label
                    countText: card.modelData.count
                    selected: card.modelData.label === strip.controller.category
                    // qmllint disable unqualified
                    // qmllint enable unqualified
                    onTapped: card.chosen(card.modelData.label)
                }
            }
        }
    }
}
