import QtQuick
import QtQuick.Layouts
import Velandra

// One saved account in the sheet: its avatar, name and e-mail, and "Attivo" for the
// current one or a progress ring while switching to it.
Rectangle {
    id: row

    // { uid, label, subtitle, initials, color, current, switching }
    required property var account
    property bool interactive: true

    signal tapped()

    implicitHeight: 64
    radius: 12
    color: (area.containsMouse || row.activeFocus) && row.interactive ? Qt.alpha(ThemePalette.onSurface, 0.06) : "transparent"
    opacity: row.interactive || row.account.current || row.account.switching ? 1 : 0.55
    activeFocusOnTab: row.interactive
    Accessible.role: Accessible.Button
    Accessible.name: row.account.label
    Keys.onReturnPressed: if (row.interactive) row.tapped()
    Keys.onSpacePressed: if (row.interactive) row.tapped()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: row.account.color

            Text {
                anchors.centerIn: parent
                text: row.account.initials
                color: "white"
                font.pixelSize: 16
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            Text {
                Layout.fillWidth: true
                text: row.account.label
                color: ThemePalette.onSurface
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                visible: row.account.subtitle !== ""
                text: row.account.subtitle
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        ProgressRing {
            visible: row.account.switching
            implicitWidth: 20
            implicitHeight: 20
        }
        Rectangle {
            visible: row.account.current && !row.account.switching
            implicitWidth: badge.implicitWidth + 18
            implicitHeight: 26
            radius: 13
            color: Qt.alpha(ThemePalette.primary, 0.15)

            RowLayout {
                id: badge

                anchors.centerIn: parent
                spacing: 4

                Icon {
                    name: "check"
                    size: 15
                    color: ThemePalette.primary
                }
                Text {
                    text: "Attivo"
                    color: ThemePalette.primary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        enabled: row.interactive
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }
}
