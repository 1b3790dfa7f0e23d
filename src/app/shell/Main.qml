import QtQuick
import QtQuick.Controls
import Velandra

ApplicationWindow {
    id: root

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    title: "Velandra"
    color: ThemePalette.backgroundBase

    palette.window: ThemePalette.surface
    palette.windowText: ThemePalette.onSurface
    palette.text: ThemePalette.onSurface
    palette.base: ThemePalette.surface
    palette.highlight: ThemePalette.primary

    // While the backend does not answer, the screens below show this device's copy.
    OfflineBanner {
        id: offlineBanner

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: offlineBanner.implicitHeight
    }

    NavigationHost {
        anchors.top: offlineBanner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Toast {
    }

    KeyboardShortcuts {
    }

    UpdateConfirmationDialog {
    }
    UpdateProgressDialog {
    }
}
