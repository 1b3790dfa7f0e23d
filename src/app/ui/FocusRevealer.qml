import QtQuick

// Keeps the control that has the keyboard focus in view inside `flickable`: Tab to a control
// past an edge scrolls it in, on either axis the flickable can move along.
Item {
    id: revealer

    required property Flickable flickable
    property real margin: 16
    readonly property Item focused: revealer.Window.activeFocusItem

    onFocusedChanged: revealer.reveal()

    // The scroll position that shows [start, start + size) with the margin around it.
    function within(position: real, start: real, size: real, view: real, least: real, most: real): real {
        let next = position;
        if (size + 2 * revealer.margin > view || start - revealer.margin < position)
            next = start - revealer.margin;
        else if (start + size + revealer.margin > position + view)
            next = start + size + revealer.margin - view;
        return Math.max(least, Math.min(next, most));
    }

    function reveal() {
        const f = revealer.flickable;
        const item = revealer.focused;
        if (!f || !item)
            return;
        let inside = false;
        for (let p = item.parent; p && !inside; p = p.parent)
            inside = p === f.contentItem;
        if (!inside)
            return;
        const at = item.mapToItem(f.contentItem, 0, 0);
        if (f.contentWidth > f.width)
            f.contentX = revealer.within(f.contentX, at.x, item.width, f.width, -f.leftMargin,
                                         f.contentWidth + f.rightMargin - f.width);
        if (f.contentHeight > f.height)
            f.contentY = revealer.within(f.contentY, at.y, item.height, f.height, -f.topMargin,
                                         f.contentHeight + f.bottomMargin - f.height);
    }
}
