import QtQuick
import Velandra

// A soft glow around the rectangle this item fills, reaching `glowRadius` past it, with the
// fall-off of the effects module's RectangularGlow. Drawn on the CPU (SoftGlowImage). The
// rounded `cutout` (in this item's coordinates) is left clear: a translucent panel over it
// shows what is behind the panel, not the glow.
Item {
    id: glow

    property real glowRadius: 0
    property real cornerRadius: glow.glowRadius
    property real spread: 0
    property color color: "white"
    property rect cutout: Qt.rect(0, 0, 0, 0)
    property real cutoutRadius: 0

    SoftGlowImage {
        id: image

        readonly property real limitedCornerRadius: Math.max(0, Math.min(glow.cornerRadius,
            Math.min(glow.width, glow.height) / 2 + glow.glowRadius))
        readonly property real reach: glow.glowRadius + image.limitedCornerRadius

        x: -image.reach
        y: -image.reach
        width: glow.width + 2 * image.reach
        height: glow.height + 2 * image.reach
        glowRadius: glow.glowRadius
        cornerRadius: image.limitedCornerRadius
        spread: glow.spread
        color: glow.color
        cutout: Qt.rect(glow.cutout.x + image.reach, glow.cutout.y + image.reach, glow.cutout.width,
            glow.cutout.height)
        cutoutRadius: glow.cutoutRadius
    }
}
