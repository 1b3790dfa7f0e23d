import QtQuick
import QtQuick.Layouts
import Velandra

// One entry of the import preview as it will be stored. The password is never shown: only
// whether there is one.
Rectangle {
    id: row

    required property var entry

    implicitHeight: Math.max(52, layout.implicitHeight + 16)
    radius: 10
    color: ThemePalette.tileFill
    Accessible.role: Accessible.ListItem
    Accessible.name: row.entry.provider + ", " + row.entry.username + ", " + row.entry.category

    RowLayout {
        id: layout

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: row.entry.provider !== "" ? row.entry.provider : "(senza nome)"
                color: ThemePalette.onSurface
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: [row.entry.username, row.entry.notes].filter(t => t !== "").join(" · ")
                visible: text !== ""
                color: ThemePalette.onSurfaceVariant
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        Text {
            text: row.entry.hasPassword ? "••••••••" : "senza password"
            color: ThemePalette.onSurfaceVariant
            font.pixelSize: 12
        }
        Text {
            text: row.entry.category
            color: ThemePalette.primary
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
