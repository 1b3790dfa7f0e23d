import QtQuick
import Velandra

// A titled card of rows separated by thin dividers. A section without visible rows shows
// nothing at all.
Column {
    id: section

    property string title
    default property alias rows: rowsColumn.data
    readonly property int visibleRowCount: section.countVisibleRows()

    function countVisibleRows(): int {
        let n = 0;
        for (let i = 0; i < rowsColumn.children.length; ++i) {
            if (rowsColumn.children[i].visible)
                ++n;
        }
        return n;
    }

    function updateDividers() {
        let last = null;
        for (let i = 0; i < rowsColumn.children.length; ++i) {
            const row = rowsColumn.children[i];
            if (row.dividerBelow !== undefined)
                row.dividerBelow = row.visible;
            if (row.visible)
                last = row;
        }
        if (last && last.dividerBelow !== undefined)
            last.dividerBelow = false;
    }

    // The rows' visibility is their effective one: while a page is covered by the one pushed
    // over it, every row reads as hidden. Hiding the section then kept its rows hidden for
    // good once the page showed again (their visibility follows the section's), so the
    // section only hides itself while its parent is shown.
    visible: !section.parent || !section.parent.visible || section.visibleRowCount > 0
    spacing: 8
    // Rows that changed while the page was covered read as hidden then: their dividers are
    // laid again once the section shows.
    onVisibleChanged: section.updateDividers()

    Text {
        visible: section.title !== ""
        leftPadding: 4
        text: section.title.toUpperCase()
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: 1.2
        color: Qt.alpha(ThemePalette.onSurface, 0.55)
        Accessible.role: Accessible.Heading
    }

    Rectangle {
        width: section.width
        height: rowsColumn.implicitHeight
        radius: 16
        color: ThemePalette.sectionFill
        border.width: 1
        border.color: ThemePalette.sectionBorder
        clip: true

        Column {
            id: rowsColumn

            width: parent.width
            onChildrenChanged: section.updateDividers()
        }
    }

    Component.onCompleted: section.updateDividers()
}
