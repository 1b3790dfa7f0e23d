import QtQuick
import Velandra

// The screen background: the base colour, three soft blobs of the aurora colour under a
// strong Gaussian blur, and the content on top, unblurred. The blobs are drawn and blurred
// at an eighth of the size and scaled up: a blur that wide loses nothing at that resolution
// and costs a sixty-fourth of the work.
Item {
    id: aurora

    default property alias content: contentLayer.data
    readonly property real downscale: 8
    readonly property real sigma: 90

    Rectangle {
        anchors.fill: parent
        color: ThemePalette.backgroundBase
    }

    AuroraGlow {
        readonly property real small: 1 / aurora.downscale

        width: Math.ceil(aurora.width * small)
        height: Math.ceil(aurora.height * small)
        transformOrigin: Item.TopLeft
        scale: aurora.downscale
        smooth: true
        deviation: aurora.sigma * small
        lights: [
            {
                x: -100 * small,
                y: -140 * small,
                diameter: 420 * small,
                color: ThemePalette.auroraColor,
                opacity: ThemePalette.auroraIntensity
            },
            {
                x: width - (380 - 160) * small,
                y: 40 * small,
                diameter: 380 * small,
                color: ThemePalette.auroraColorWarm,
                opacity: ThemePalette.auroraIntensity
            },
            {
                x: 140 * small,
                y: height - (460 - 180) * small,
                diameter: 460 * small,
                color: ThemePalette.auroraColorCool,
                opacity: ThemePalette.auroraIntensity * 0.8
            }
        ]
    }

    Item {
        id: contentLayer

        anchors.fill: parent
    }
}
