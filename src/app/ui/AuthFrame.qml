import QtQuick
import QtQuick.Controls
import Velandra

// The frame of the sign-in, registration, confirmation and unlock screens and of the session
// gate's messages: one glass panel, 480 wide unless told otherwise and narrower in a narrow
// window, centred on the aurora, scrolling when the window is too short for it. One frame
// keeps margins, padding and spacing the same on all of them.
Item {
    id: frame

    default property alias content: form.data
    property real maxPanelWidth: 480
    // In a sheet the panel sits under the grab handle instead of in the middle, with no
    // empty band above it.
    property bool topAligned: false
    // Below the panel, room for a notice: a narrow window's notice is as wide as the panel
    // and would otherwise lie on its bottom edge.
    readonly property real bottomRoom: frame.width < 480 ? 104 : 24
    readonly property real panelWidth: Math.min(frame.maxPanelWidth, frame.width - 32)

    AuroraBackground {
        id: aurora

        anchors.fill: parent
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, panel.y + panel.height + frame.bottomRoom)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        GlassPanel {
            id: panel

            x: (scroller.width - width) / 2
            y: frame.topAligned ? 28 : Math.max(24, (scroller.height - frame.bottomRoom + 24 - height) / 2)
            width: frame.panelWidth
            height: form.implicitHeight + 2 * panel.padding
            radius: 24
            padding: frame.width < 480 ? 22 : 32

            Column {
                id: form

                width: parent.width
                spacing: 16
            }
        }
    }

    // Keeps the focused control in view when Tab moves past the visible part.
    readonly property Item focusedItem: frame.Window.activeFocusItem

    function isInForm(item: Item): bool {
        for (let it = item; it; it = it.parent) {
            if (it === form)
                return true;
        }
        return false;
    }

    onFocusedItemChanged: {
        const item = frame.focusedItem;
        if (!item || !frame.isInForm(item))
            return;
        const top = item.mapToItem(scroller.contentItem, 0, 0).y;
        if (top < scroller.contentY + 16)
            scroller.contentY = Math.max(0, top - 16);
        else if (top + item.height > scroller.contentY + scroller.height - 16)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height, top + item.height - scroller.height + 16);
    }
}
