import QtQuick
import Velandra

// The generator destination: the desktop form on wide windows, the mobile one on narrow
// windows, switching live while the window is resized.
Loader {
    id: page

    property bool selectionMode: false

    sourceComponent: Navigator.isWide(page.width) ? desktop : mobile

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    Component {
        id: desktop

        PasswordGeneratorDesktop {
            selectionMode: page.selectionMode
        }
    }
    Component {
        id: mobile

        PasswordGenerator {
            selectionMode: page.selectionMode
        }
    }
    // qmllint enable unqualified
}
