import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// One entry of the compact popup: its category icon, provider and username, its live
// one-time code when it has one, and the copy buttons; tinted while it is the one Enter
// copies.
Item {
    id: row

    required property string provider
    required property string username
    required property string categoryIcon
    required property string totp
    property bool last: false
    property bool current: false

    signal copyUsername()
    signal copyPassword()
    signal copyCode()

    implicitHeight: 56

    Rectangle {
        objectName: "compactCurrentMark"
        visible: row.current
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: 12
        color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.16 : 0.10)
        border.width: 1
        border.color: Qt.alpha(ThemePalette.primary, 0.35)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 6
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

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: row.provider
                color: ThemePalette.onSurface
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    Layout.fillWidth: true
                    text: row.username
                    color: Qt.alpha(ThemePalette.onSurface, 0.6)
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
                TotpCodeController {
                    id: code

                    uri: row.totp
                }
                Text {
                    objectName: "compactCode"
                    visible: code.valid
                    text: code.code
                    color: code.ending ? ThemePalette.error : ThemePalette.primary
                    font.family: "monospace"
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    Accessible.name: "Codice monouso " + code.code
                }
                TotpCountdown {
                    visible: code.valid
                    implicitWidth: 18
                    implicitHeight: 18
                    thickness: 2
                    seconds: code.secondsLeft
                    remaining: code.remaining
                    ending: code.ending
                }
            }
        }

        IconButton {
            objectName: "copyCodeButton"
            visible: code.valid
            iconName: "timer"
            label: "Copia codice"
            ToolTip.text: label
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: row.copyCode()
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
