import QtQuick
import QtQuick.Controls

// Centres its content in the window and scrolls it when the window is too small for it
// (a short window, a large font); Tab to a control below the fold scrolls it into view.
// The content's width is the caller's choice.
Flickable {
    id: scroll

    default property alias content: holder.data
    property real margin: 24

    clip: true
    contentWidth: scroll.width
    contentHeight: Math.max(scroll.height, holder.childrenRect.height + 2 * scroll.margin)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: scroll.contentHeight > scroll.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }

    FocusRevealer {
        flickable: scroll
    }

    Item {
        id: holder

        x: Math.max(scroll.margin, (scroll.width - holder.childrenRect.width) / 2)
        y: Math.max(scroll.margin, (scroll.height - holder.childrenRect.height) / 2)
        width: holder.childrenRect.width
        height: holder.childrenRect.height
    }
}
