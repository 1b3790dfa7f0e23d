import QtQuick
import Velandra

// Where the session gate ends for an unlocked user: the theme choice on first use, then
// the home, the desktop vault on wide windows and the dashboard on narrow ones, switching
// live while the window is resized.
Loader {
    id: home

    property bool first: false
    property string greeting: "Bentornato"

    sourceComponent: home.first ? themeChoice : Navigator.isWide(home.width) ? desktop : mobile

    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    Component {
        id: themeChoice

        ColorThemeChoosePage {
        }
    }
    Component {
        id: desktop

        PasswordListDesktop {
            greeting: home.greeting
        }
    }
    Component {
        id: mobile

        Homepage {
            greeting: home.greeting
        }
    }
    // qmllint enable unqualified
}
