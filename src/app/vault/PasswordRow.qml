import QtQuick
import QtQuick.Layouts
import Velandra

// One entry in a list: icon tile, provider and notes, category pill, an optional delete
// button and a chevron. The whole row opens the entry (click, Enter or Space); Delete asks
// to delete it when the row offers deletion.
FocusScope {
    id: row

    property string provider
    property string notes
    property string category
    property string categoryIcon
    property string siteIcon
    property bool deletable: false
    // Changed on this device while the backend did not answer, not sent yet.
    property bool pending: false
    property bool divider: false

    signal tapped()
    signal deleteRequested()

    implicitHeight: 64
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: row.provider

    Keys.onReturnPressed: row.tapped()
    Keys.onEnterPressed: row.tapped()
    Keys.onSpacePressed: row.tapped()
    Keys.onDeletePressed: if (row.deletable) row.deleteRequested()

    Rectangle {
        anchors.fill: parent
        color: rowArea.containsMouse ? Qt.alpha(ThemePalette.onSurface, 0.04) : "transparent"
        border.width: row.activeFocus ? 2 : 0
        border.color: ThemePalette.primary
        radius: 8
    }

    MouseArea {
        id: rowArea

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 10
        spacing: 12

        SiteIconTile {
            size: 38
            siteIcon: row.siteIcon
            categoryIcon: row.categoryIcon
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: row.provider
                color: ThemePalette.onSurface
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                Layout.fillWidth: true
                visible: row.notes !== ""
                text: row.notes
                color: Qt.alpha(ThemePalette.onSurface, 0.6)
                font.pixelSize: 13
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Icon {
            objectName: "pendingMark"
            visible: row.pending
            name: "cloud_upload"
            size: 18
            color: Qt.alpha(ThemePalette.onSurface, 0.6)
            Accessible.role: Accessible.StaticText
            Accessible.name: "Non ancora sincronizzata"
        }
        CategoryPill {
            text: row.category
        }
        Item {
            visible: row.deletable
            implicitWidth: 34
            implicitHeight: 34

            Icon {
                anchors.centerIn: parent
                name: "delete_outline"
                size: 20
                color: "#E57373"
                opacity: trashArea.containsMouse ? 1 : 0.85
            }
            MouseArea {
                id: trashArea

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: row.deleteRequested()
                Accessible.role: Accessible.Button
                Accessible.name: "Elimina"
            }
        }
        Item {
            visible: !row.deletable
            implicitWidth: 4
        }
        Icon {
            name: "chevron_right"
            size: 20
            color: Qt.alpha(ThemePalette.onSurface, 0.45)
        }
    }

    Rectangle {
        visible: row.divider
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: ThemePalette.rowDivider
    }
}
