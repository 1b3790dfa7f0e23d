import QtQuick
import Velandra

// An entry's icon tile. With a site icon address (the show-real-icons preference is on and
// the provider gives a domain) it loads the site's icon, showing the category icon faintly
// meanwhile and in full if loading fails; without one it shows the category icon and
// requests nothing.
Rectangle {
    id: tile

    property string siteIcon
    property string categoryIcon
    property real size: 38

    implicitWidth: tile.size
    implicitHeight: tile.size
    radius: tile.size / 4
    color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.16 : 0.12)

    Image {
        id: site

        anchors.centerIn: parent
        width: Math.round(tile.size * 0.55)
        height: width
        source: tile.siteIcon
        sourceSize.width: 64
        sourceSize.height: 64
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        visible: site.status === Image.Ready
    }
    Icon {
        anchors.centerIn: parent
        visible: site.status !== Image.Ready
        name: tile.categoryIcon
        size: Math.round(tile.size * 0.55)
        color: ThemePalette.primary
        opacity: site.status === Image.Loading ? 0.35 : 1
    }
}
