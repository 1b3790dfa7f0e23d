import QtQuick
import Qt5Compat.GraphicalEffects
import Velandra

// The screen background: the base colour, three soft blobs of the aurora colour under a
// strong Gaussian blur, and the content on top, unblurred. The blobs are drawn and blurred
// at an eighth of the size and scaled up: a blur that wide loses nothing at that resolution
// and costs a sixty-fourth of the work.
Item {
    id: aurora

    default property alias content: contentLayer.data
    // What a GlassPanel on this background blurs: the base and the blobs without the content,
    // so a panel never blurs itself (its own text and border) into a halo around it.
    readonly property Item glassBackdrop: sky
    readonly property real downscale: 8
    readonly property real sigma: 90

    Item {
        id: sky

        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: ThemePalette.backgroundBase
        }

        Item {
            id: blobs

            width: Math.ceil(aurora.width / aurora.downscale)
            height: Math.ceil(aurora.height / aurora.downscale)
            visible: false

            AuroraBlob {
                color: ThemePalette.auroraColor
                opacity: ThemePalette.auroraIntensity
                diameter: 420 / aurora.downscale
                x: -100 / aurora.downscale
                y: -140 / aurora.downscale
            }
            AuroraBlob {
                color: ThemePalette.auroraColorWarm
                opacity: ThemePalette.auroraIntensity
                diameter: 380 / aurora.downscale
                x: blobs.width - diameter + 160 / aurora.downscale
                y: 40 / aurora.downscale
            }
            AuroraBlob {
                color: ThemePalette.auroraColorCool
                opacity: ThemePalette.auroraIntensity * 0.8
                diameter: 460 / aurora.downscale
                x: 140 / aurora.downscale
                y: blobs.height - diameter + 180 / aurora.downscale
            }
        }

        GaussianBlur {
            width: blobs.width
            height: blobs.height
            source: blobs
            deviation: aurora.sigma / aurora.downscale
            radius: Math.ceil(deviation * 2.5)
            samples: radius * 2 + 1
            transformOrigin: Item.TopLeft
            scale: aurora.downscale
            enabled: false
            // Blurred into a texture of the small size and drawn scaled up: without the layer
            // the blur's last pass would run its many taps at every pixel of the window, on
            // every frame the window draws, and without a GPU that is most of a frame's cost.
            // The layer is redrawn only when the sky changes (theme, size).
            layer.enabled: true
            layer.smooth: true
        }
    }

    Item {
        id: contentLayer

        anchors.fill: parent
    }
}
