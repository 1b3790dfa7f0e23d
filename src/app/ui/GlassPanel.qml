import QtQuick
import Qt5Compat.GraphicalEffects
import Velandra

// A frosted panel: what is behind it blurred, a translucent fill, a 1-pixel border, the
// theme's glass shadows and, on request, a glow of the primary colour.
Item {
    id: panel

    default property alias content: contentItem.data
    property real radius: 20
    property real padding: 16
    property bool glow: false
    property real glowStrength: 1
    // The item drawn behind the panel (the glassBackdrop of the screen's AuroraBackground);
    // when set, the part of it under the panel is blurred into the panel's background. It
    // must not hold the panel itself, or the panel's own text is blurred into a halo.
    property Item backdrop: null

    implicitWidth: contentItem.childrenRect.width + 2 * panel.padding
    implicitHeight: contentItem.childrenRect.height + 2 * panel.padding

    RectangularGlow {
        id: shadow

        readonly property real spread: ThemePalette.glassShadowSpread

        visible: ThemePalette.glassShadowColor.a > 0
        x: -shadow.spread
        y: ThemePalette.glassShadowOffsetY - shadow.spread
        width: panel.width + 2 * shadow.spread
        height: panel.height + 2 * shadow.spread
        glowRadius: ThemePalette.glassShadowBlur / 2
        cornerRadius: panel.radius + shadow.glowRadius
        color: ThemePalette.glassShadowColor
    }

    RectangularGlow {
        visible: panel.glow
        x: 8
        y: 8
        width: panel.width - 16
        height: panel.height - 16
        glowRadius: 20
        cornerRadius: panel.radius + 20
        color: ThemePalette.glowColor
        opacity: Math.min(1, panel.glowStrength)
    }

    // The backdrop under the panel, blurred, then cut to the panel's rounded shape.
    Item {
        id: frosted

        anchors.fill: parent
        visible: false

        ShaderEffectSource {
            id: behind

            anchors.fill: parent
            visible: false
            sourceItem: panel.backdrop
            recursive: false
            sourceRect: {
                if (!panel.backdrop)
                    return Qt.rect(0, 0, 0, 0);
                // Re-evaluated when the panel moves or resizes.
                void (panel.x + panel.y + panel.width + panel.height);
                const origin = panel.mapToItem(panel.backdrop, 0, 0);
                return Qt.rect(origin.x, origin.y, panel.width, panel.height);
            }
        }

        FastBlur {
            anchors.fill: parent
            source: behind
            radius: 48
        }
    }

    Rectangle {
        id: shape

        anchors.fill: parent
        radius: panel.radius
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        visible: panel.backdrop !== null
        source: frosted
        maskSource: shape
    }

    Rectangle {
        anchors.fill: parent
        radius: panel.radius
        color: ThemePalette.glassFill
        border.width: 1
        border.color: ThemePalette.glassBorder
    }

    Item {
        id: contentItem

        anchors.fill: parent
        anchors.margins: panel.padding
    }
}
