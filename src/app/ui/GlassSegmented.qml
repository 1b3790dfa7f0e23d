import QtQuick
import QtQuick.Layouts
import Velandra

// A row of segments on a glass panel; the segment whose value equals `value` is filled with
// the primary colour. Choosing a segment emits `activated`, also when it is already selected.
GlassPanel {
    id: segmented

    // Each option: { icon: "<material icon name>", label: "...", value: <any> }.
    property var options: []
    property var value

    signal activated(var value)

    radius: 12
    padding: 4
    implicitHeight: 44 + 2 * padding

    RowLayout {
        anchors.fill: parent
        spacing: 4

        Repeater {
            model: segmented.options
            // Connected here rather than in the delegate's handler: Qt 6.4's qmllint flags
            // outer ids inside delegate handlers.
            onItemAdded: (index, item) => item.chosen.connect(segmented.activated)

            delegate: GlassSegment {
                required property var modelData

                Layout.fillWidth: true
                Layout.fillHeight: true
                option: modelData
                selected: modelData.value === segmented.value
            }
        }
    }
}
