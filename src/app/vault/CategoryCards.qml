import QtQuick
import Velandra

// The desktop list's category cards: "Password salvate" with every entry, then one card per
// category in use. A tap makes a card's category current. While the stream has not
// delivered a ring spins; a stream failure shows its text; a vault that does not decrypt
// leaves the strip empty (the list below shows why). Cards past the edge are announced by
// an arrow on that side, which scrolls the strip by most of its width.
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

    SidewaysScroll {
        id: flick

        anchors.fill: parent
        visible: strip.controller.view === VaultListController.Ready
        contentWidth: cards.width
        // Room for the selected card's glow.
        leftMargin: 8
        topMargin: 8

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

    Repeater {
        model: [-1, 1]

        delegate: Rectangle {
            id: edge

            required property int modelData
            // Reached through the arrow: Qt 6.4's qmllint flags outer ids inside delegates.
            // qmllint disable unqualified
            readonly property Flickable strip: flick
            readonly property Item host: strip
            // qmllint enable unqualified
            readonly property bool more: edge.modelData < 0 ? !edge.strip.atXBeginning : !edge.strip.atXEnd

            objectName: edge.modelData < 0 ? "cardsScrollLeft" : "cardsScrollRight"
            visible: edge.strip.visible && edge.strip.contentWidth > edge.strip.width && edge.more
            y: (edge.host.height - edge.height) / 2
            x: edge.modelData < 0 ? 0 : edge.host.width - edge.width
            width: 36
            height: 36
            radius: 18
            color: ThemePalette.surface
            border.width: 1
            border.color: ThemePalette.glassBorder

            IconButton {
                anchors.centerIn: parent
                width: 36
                height: 36
                iconName: edge.modelData < 0 ? "chevron_left" : "chevron_right"
                label: edge.modelData < 0 ? "Categorie precedenti" : "Altre categorie"
                onClicked: {
                    const strip = edge.strip;
                    const target = strip.contentX + edge.modelData * strip.width * 0.8;
                    strip.contentX = Math.max(-strip.leftMargin, Math.min(strip.contentWidth - strip.width, target));
                }
            }
        }
    }
}
