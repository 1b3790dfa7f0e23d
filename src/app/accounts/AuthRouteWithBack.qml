import QtQuick
import Velandra

// A signed-out page (sign-in, or sign-in and registration) pushed over the current screen
// with a back arrow, for adding an account or signing in again after a failed switch.
Item {
    id: route

    property string page
    property var pageProperties: ({})

    Loader {
        id: content

        anchors.fill: parent
        focus: true
        Component.onCompleted: content.setSource(Navigator.pageUrl(route.page), route.pageProperties)
    }

    IconButton {
        objectName: "backButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
        iconName: "arrow_back"
        label: "Indietro"
        onClicked: Navigator.pop()
    }

    Keys.onEscapePressed: Navigator.pop()
}
