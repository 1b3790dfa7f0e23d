import QtQuick
import Velandra

// The vault destination: on wide windows a new session gate (which ends in the desktop
// vault; the category is not used there), on narrow ones the mobile list with the
// category, switching live while the window is resized.
Loader {
    id: page

    property string category: "Tutto"

    sourceComponent: Navigator.isWide(page.width) ? wide : narrow

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    Component {
        id: wide

        AuthGate {
        }
    }
    Component {
        id: narrow

        PasswordListMobile {
            initialCategory: page.category
        }
    }
    // qmllint enable unqualified
}
