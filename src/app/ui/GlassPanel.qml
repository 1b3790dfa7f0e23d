import QtQuick
import Velandra

// A glass panel: a translucent fill over the screen's background, a 1-pixel border, the
// theme's glass shadow and, on request, a glow of the primary colour.
Item {
    id: panel

    default property alias content: contentItem.data
    property real radius: 20
    property real padding: 16
    property bool glow: false
    property real glowStrength: 1
    // Where Qt Quick's software renderer draws, the fill is opaque: the glass already blended
    // over the screen's base colour. That renderer then skips whatever lies under the panel,
    // so content that moves inside it (a scrolling list) repaints only itself instead of the
    // aurora's upscaled lights beneath it on every frame.
    property bool solidWhereSoftware: false
    readonly property bool solid: panel.solidWhereSoftware && GraphicsInfo.api === GraphicsInfo.Software
    readonly property color fill: panel.solid ? Qt.tint(ThemePalette.backgroundBase, ThemePalette.glassFill)
                                              : ThemePalette.glassFill

    implicitWidth: contentItem.childrenRect.width + 2 * panel.padding
    implicitHeight: contentItem.childrenRect.height + 2 * panel.padding

    // The theme's shadow and the optional glow, both cut away under the panel: its fill is
    // translucent and shows the screen's background through, as frosted glass over the
    // aurora's already blurred lights would.
    SoftGlow {
        id: shadow

        readonly property real spreadSize: ThemePalette.glassShadowSpread

        visible: ThemePalette.glassShadowColor.a > 0
        x: -shadow.spreadSize
        y: ThemePalette.glassShadowOffsetY - shadow.spreadSize
        width: panel.width + 2 * shadow.spreadSize
        height: panel.height + 2 * shadow.spreadSize
        glowRadius: ThemePalette.glassShadowBlur / 2
        cornerRadius: panel.radius + shadow.glowRadius
        color: ThemePalette.glassShadowColor
        cutout: Qt.rect(-shadow.x, -shadow.y, panel.width, panel.height)
        cutoutRadius: panel.radius
    }

    SoftGlow {
        id: highlight

        visible: panel.glow
        x: 8
        y: 8
        width: panel.width - 16
        height: panel.height - 16
        glowRadius: 20
        cornerRadius: panel.radius + 20
        color: ThemePalette.glowColor
        opacity: Math.min(1, panel.glowStrength)
        cutout: Qt.rect(-highlight.x, -highlight.y, panel.width, panel.height)
        cutoutRadius: panel.radius
    }

    Rectangle {
        anchors.fill: parent
        radius: panel.radius
        color: panel.fill
        border.width: 1
        border.color: ThemePalette.glassBorder
    }

    // The renderer skips only what an opaque rectangle WITHOUT rounded corners covers.
    Rectangle {
        visible: panel.solid
        anchors.fill: parent
        anchors.margins: Math.ceil(panel.radius * 0.3)
        color: panel.fill
    }

    Item {
        id: contentItem

        anchors.fill: parent
        anchors.margins: panel.padding
    }
}
