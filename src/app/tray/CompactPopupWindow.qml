import QtQuick
import Velandra

// The tray's compact popup, a window of its own: TraySupport gives it its kind (borderless,
// above the others, out of the taskbar), places it over the tray icon, shows and dismisses
// it. Its page is made anew each time it shows, so the search and the unlock field start
// empty and focused.
Window {
    id: popup

    objectName: "compactPopupWindow"
    title: "Popup di Velandra"
    width: 360
    height: 480
    color: ThemePalette.backgroundBase

    // The same line as the main window's while the vault shown is the device's copy.
    OfflineBanner {
        id: offlineBanner

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: offlineBanner.implicitHeight
    }

    Loader {
        anchors.top: offlineBanner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: popup.visible
        focus: true
        sourceComponent: CompactVaultView {
        }
    }
}
