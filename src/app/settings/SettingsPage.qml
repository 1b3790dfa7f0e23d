import QtQuick
import Velandra

// The settings destination: the desktop frame on wide windows, the mobile one on narrow
// windows, switching live while the window is resized.
Loader {
    id: page

    sourceComponent: Navigator.isWide(page.width) ? desktop : mobile

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    Component {
        id: desktop

        SettingsPageDesktop {
        }
    }
    Component {
        id: mobile

        SettingsPageMobile {
        }
    }
    // qmllint enable unqualified
}
