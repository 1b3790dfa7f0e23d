import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// One entry of the compact popup: its category icon, provider and username, and the two
// copy buttons.
Item {
    id: row

    required property string provider
    required property string username
    required property string categoryIcon
    property bool last: false

    signal copyUsername()
    signal copyPassword()

    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        spacing: 10

        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 10
            color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.18 : 0.12)

            Text {
                anchors.centerIn: parent
                text: row.categoryIcon
                color: ThemePalette.primary
                font.family: "Material Icons"
                font.pixelSize: 18
                Accessible.ignored: true
            }
        }

        Column {
            Layout.fillWidth: true
            spacing: 2

            Text {
                width: parent.width
                text: row.provider
                color: ThemePalette.onSurface
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: row.username
                color: Qt.alpha(ThemePalette.onSurface, 0.6)
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }

        IconButton {
            objectName: "copyUsernameButton"
            iconName: "person"
            label: "Copia username"
            ToolTip.text: label
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: row.copyUsername()
        }
        IconButton {
            objectName: "copyPasswordButton"
            iconName: "key"
            label: "Copia password"
            ToolTip.text: label
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: row.copyPassword()
        }
    }

    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.alpha(ThemePalette.onSurface, 0.08)
    }
}
