import QtQuick
import QtQuick.Layouts
import Velandra

// One row of a SettingsSection: an optional icon tile, a title with an optional subtitle,
// an optional trailing control (beside the text, or under it when `trailingBelow`), and,
// when the row is tappable, a chevron and a highlight.
Item {
    id: row

    property string icon
    property string title
    property string subtitle
    property Component trailing: null
    // A wide control (a drop-down) goes under the text where beside it it would leave the
    // title and subtitle too little room: a narrow window.
    property bool trailingBelow: false
    property bool tappable: false
    property bool accent: false
    property bool destructive: false
    // Set by the enclosing SettingsSection.
    property bool dividerBelow: false

    readonly property color lightRed: "#EF5350"
    readonly property color titleColor: row.destructive ? row.lightRed : ThemePalette.onSurface
    readonly property color iconColor: row.destructive ? row.lightRed
                                                       : row.accent ? ThemePalette.primary
                                                                    : Qt.alpha(ThemePalette.onSurface, 0.8)
    readonly property color tileColor: row.destructive ? Qt.alpha(row.lightRed, 0.14)
                                                       : row.accent ? Qt.alpha(ThemePalette.primary, ThemePalette.dark ? 0.22 : 0.12)
                                                                    : ThemePalette.tileFill

    signal tapped()

    width: parent ? parent.width : implicitWidth
    implicitWidth: layout.implicitWidth + 32
    implicitHeight: Math.max(56, layout.implicitHeight + 24)
    activeFocusOnTab: row.tappable
    Accessible.role: row.tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: row.subtitle !== "" ? row.title + ", " + row.subtitle : row.title
    Keys.onReturnPressed: if (row.tappable) row.tapped()
    Keys.onSpacePressed: if (row.tappable) row.tapped()

    Rectangle {
        anchors.fill: parent
        color: ThemePalette.onSurface
        opacity: mouse.pressed ? 0.08 : (mouse.containsMouse || row.activeFocus) ? 0.04 : 0
        visible: row.tappable
    }

    RowLayout {
        id: layout

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 14

        Rectangle {
            visible: row.icon !== ""
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            radius: 10
            color: row.tileColor

            Icon {
                anchors.centerIn: parent
                name: row.icon
                size: 19
                color: row.iconColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: row.title
                color: row.titleColor
                font.pixelSize: 15
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                color: Qt.alpha(ThemePalette.onSurface, 0.6)
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            Loader {
                Layout.topMargin: 6
                active: row.trailing !== null && row.trailingBelow
                visible: active
                sourceComponent: row.trailing
            }
        }

        Loader {
            active: row.trailing !== null && !row.trailingBelow
            visible: active
            sourceComponent: row.trailing
        }

        Icon {
            visible: row.tappable
            name: "chevron_right"
            size: 22
            color: Qt.alpha(ThemePalette.onSurface, 0.45)
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: ThemePalette.rowDivider
        visible: row.dividerBelow
    }

    MouseArea {
        id: mouse

        anchors.fill: parent
        enabled: row.tappable
        hoverEnabled: row.tappable
        cursorShape: row.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.tapped()
        // Let a trailing control (a switch) take its own clicks.
        z: -1
    }
}
