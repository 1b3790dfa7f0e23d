import QtQuick
import QtQuick.Layouts
import Velandra

// The editor's line when the entry it edits changed or went on another device, with
// "Ricarica" when there is a newer entry to take.
Rectangle {
    id: banner

    property string text
    property bool canReload: false

    signal reloadRequested()

    visible: banner.text !== ""
    implicitHeight: row.implicitHeight + 16
    radius: 12
    color: Qt.alpha(ThemePalette.error, ThemePalette.dark ? 0.16 : 0.1)
    border.width: 1
    border.color: Qt.alpha(ThemePalette.error, 0.45)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: banner.text

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 8
        anchors.leftMargin: 12
        spacing: 8

        Icon {
            name: "sync_problem"
            size: 20
            color: ThemePalette.error
        }
        Text {
            Layout.fillWidth: true
            text: banner.text
            color: ThemePalette.onSurface
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        LinkButton {
            objectName: "reloadButton"
            visible: banner.canReload
            text: "Ricarica"
            onClicked: banner.reloadRequested()
        }
    }
}
