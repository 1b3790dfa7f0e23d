import QtQuick
import QtQuick.Layouts
import Velandra

// The line above every screen while the vault shown is this device's copy: the backend
// does not answer. It says since when, when the app tries again, and tries at once on
// "Riprova".
Rectangle {
    id: banner

    readonly property OfflineBannerController controller: OfflineBannerController {
    }

    objectName: "offlineBanner"
    visible: banner.controller.shown
    implicitHeight: banner.visible ? row.implicitHeight + 12 : 0
    color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.22 : 0.14)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: banner.controller.text + ". " + banner.controller.retryText

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Qt.alpha(ThemePalette.primary, 0.45)
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 10

        Icon {
            name: "cloud_off"
            size: 20
            color: ThemePalette.primary
        }
        Flow {
            id: lines

            Layout.fillWidth: true
            spacing: 12

            Text {
                objectName: "offlineText"
                width: Math.min(implicitWidth, lines.width)
                wrapMode: Text.Wrap
                text: banner.controller.text
                color: ThemePalette.onSurface
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "offlineRetryText"
                width: Math.min(implicitWidth, lines.width)
                wrapMode: Text.Wrap
                text: banner.controller.retryText
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 13
            }
        }
        LinkButton {
            objectName: "offlineRetryButton"
            text: "Riprova"
            onClicked: banner.controller.retry()
        }
    }
}
