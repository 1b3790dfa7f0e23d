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

    NavigationHost {
        anchors.fill: parent
    }

    Toast {
    }

    UpdateConfirmationDialog {
    }
    UpdateProgressDialog {
    }
}
