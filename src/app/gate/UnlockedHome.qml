import QtQuick
import Velandra

// Where the session gate ends for an unlocked user: the theme choice on first use, then
// the home, the desktop vault on wide windows and the dashboard on narrow ones, switching
// live while the window is resized.
Loader {
    id: home

    property bool first: false

    sourceComponent: home.first ? themeChoice : Navigator.isWide(home.width) ? desktop : mobile

    Component {
        id: themeChoice

        ColorThemeChoosePage {
        }
    }
    Component {
        id: desktop

        PasswordListDesktop {
        }
    }
    Component {
        id: mobile

        Homepage {
        }
    }
}
