import QtQuick
import QtQuick.Layouts
import Velandra

// The bottom navigation bar of the narrow-window screens. `items` is a list of
// { name, icon, label, selected, action } (name: the item's object name, for tests): the
// first half (the larger one, for an odd count) fills the left side, the rest the right
// side, the items of a side sharing it equally; the add button sits in the gap between
// them. Labels show from 400 logical pixels of width on.
Item {
    id: bar

    property var items: []
    readonly property bool showLabels: bar.width >= 400
    readonly property int half: Math.ceil(bar.items.length / 2)
    readonly property real gap: 84
    // Each side takes half of the width beside the gap, so the add button stays centred over
    // the gap also while the sides hold different numbers of items.
    readonly property real sideWidth: (bar.width - 12 - bar.gap) / 2

    signal addTapped()

    implicitHeight: 76

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 8
        color: ThemePalette.dark ? Qt.alpha(ThemePalette.navBarColor, 0.07) : Qt.alpha("white", 0.82)
        border.width: 1
        border.color: ThemePalette.glassBorder

        Rectangle {
            // Only the top edge reads as a border.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height - 1
            color: ThemePalette.backgroundBase
            opacity: 0.55
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: 0

        // The linter of Qt 6.4 takes the delegate for a file of its own and cannot resolve
        // `bar` inside it, which QML itself does.
        // qmllint disable unqualified
        Repeater {
            model: bar.items

            NavbarComponent {
                id: navItem

                required property var modelData
                required property int index

                objectName: navItem.modelData.name ?? ""
                Layout.preferredWidth: navItem.index < bar.half ? bar.sideWidth / Math.max(1, bar.half)
                                                                : bar.sideWidth / Math.max(1, bar.items.length - bar.half)
                Layout.fillHeight: true
                // The first item of the right half leaves the gap for the add button.
                Layout.leftMargin: navItem.index === bar.half ? bar.gap : 0
                icon: navItem.modelData.icon
                label: navItem.modelData.label
                selected: navItem.modelData.selected === true
                showLabels: bar.showLabels
                onTapped: if (navItem.modelData.action) navItem.modelData.action()
            }
        }
        // qmllint enable unqualified
    }

    CenterAddButton {
        objectName: "centerAddButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: -22
        onTapped: bar.addTapped()
    }
}
