import QtQuick
import Velandra

// The security check as the rail's destination: with the rail on wide windows; on narrow
// ones (the window narrowed since) the page with its back arrow, which then leads home.
Loader {
    id: page

    sourceComponent: Navigator.isWide(page.width) ? desktop : mobile

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    Component {
        id: desktop

        SecurityHealthDesktop {
        }
    }
    Component {
        id: mobile

        SecurityHealthPage {
        }
    }
    // qmllint enable unqualified
}
