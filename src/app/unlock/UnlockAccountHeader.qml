import QtQuick
import QtQuick.Layouts
import Velandra

// Whose vault the unlock screen opens: the account's avatar, its name and, when the name
// is not the address, the address under it, on a soft pill centred under the title.
Item {
    id: header

    required property string name
    required property string email
    required property string initials

    implicitHeight: pill.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: header.email !== "" ? "Account " + header.name + ", " + header.email : "Account " + header.name

    Rectangle {
        id: pill

        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(header.width, row.implicitWidth + 24)
        implicitHeight: row.implicitHeight + 12
        radius: height / 2
        color: Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.14 : 0.10)
        border.width: 1
        border.color: Qt.alpha(ThemePalette.primary, 0.28)

        RowLayout {
            id: row

            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 18
            spacing: 10

            AccountAvatar {
                size: 32
                initials: header.initials
                label: header.name
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Text {
                    Layout.fillWidth: true
                    text: header.name
                    color: ThemePalette.onSurface
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    visible: header.email !== ""
                    text: header.email
                    color: Qt.alpha(ThemePalette.onSurface, ThemePalette.dark ? 0.62 : 0.7)
                    font.pixelSize: 12
                    elide: Text.ElideMiddle
                }
            }
        }
    }
}
