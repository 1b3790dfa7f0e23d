import QtQuick

// A row that scrolls sideways when it is wider than its place: by dragging, by the mouse
// wheel (which turns the strip instead of doing nothing) and by Tab, which brings the
// focused control into view.
Flickable {
    id: strip

    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    // Under the content, on the content's whole width: the wheel over a chip or a card comes
    // here after them (they take no wheel), before the flickable, which would ignore a
    // vertical turn.
    Item {
        z: -1
        width: Math.max(strip.contentWidth, strip.width)
        height: Math.max(strip.contentHeight, strip.height)

        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            enabled: strip.contentWidth > strip.width
            onWheel: event => {
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x;
                const most = strip.contentWidth + strip.rightMargin - strip.width;
                strip.contentX = Math.max(-strip.leftMargin, Math.min(strip.contentX - delta, most));
            }
        }
    }

    FocusRevealer {
        flickable: strip
    }
}
