import QtQuick
import QtQuick.Layouts
import Velandra

// One kind of finding: a heading with its count, the line that explains it, and a card
// of the entries concerned. A tap (or Enter) on a row opens that entry.
ColumnLayout {
    id: section

    // { title, line, icon, color, rows: [{ provider, username, badge }] }
    property var finding: ({})

    signal rowTapped(int row)

    spacing: 6

    RowLayout {
        spacing: 8

        Icon {
            name: section.finding.icon || ""
            size: 20
            color: section.finding.color || ThemePalette.onSurface
        }
        Text {
            text: section.finding.title || ""
            color: ThemePalette.onSurface
            font.pixelSize: 16
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
    }
    Text {
        Layout.fillWidth: true
        text: section.finding.line || ""
        color: ThemePalette.onSurfaceVariant
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        radius: 14
        color: ThemePalette.sectionFill
        border.width: 1
        border.color: ThemePalette.sectionBorder
        clip: true

        Column {
            id: rows

            width: parent.width

            Repeater {
                model: section.finding.rows || []

                // The linter of Qt 6.4 cannot resolve ids of this file inside a delegate,
                // which QML itself does.
                // qmllint disable unqualified
                Rectangle {
                    id: row

                    objectName: "issueRow"

                    required property var modelData
                    required property int index

                    width: rows.width
                    implicitHeight: 56
                    color: rowArea.containsMouse || row.activeFocus ? Qt.alpha(ThemePalette.onSurface, 0.06) : "transparent"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: row.modelData.provider
                    Keys.onReturnPressed: section.rowTapped(row.index)
                    Keys.onSpacePressed: section.rowTapped(row.index)

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        spacing: 12

                        Rectangle {
                            implicitWidth: 8
                            implicitHeight: 8
                            radius: 4
                            color: section.finding.color
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1

                            Text {
                                Layout.fillWidth: true
                                text: row.modelData.provider
                                color: ThemePalette.onSurface
                                font.pixelSize: 14
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            Text {
                                Layout.fillWidth: true
                                visible: row.modelData.username !== ""
                                text: row.modelData.username
                                color: ThemePalette.onSurfaceVariant
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                        // A one-time code protects the account even with this password.
                        Icon {
                            visible: row.modelData.twoFactor === true
                            name: "verified_user"
                            size: 16
                            color: ThemePalette.primary
                            Accessible.name: "Verifica in due passaggi attiva"
                        }
                        Text {
                            visible: row.modelData.badge !== ""
                            text: row.modelData.badge
                            color: section.finding.color
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                        Icon {
                            visible: row.modelData.badge === ""
                            name: "chevron_right"
                            size: 20
                            color: ThemePalette.onSurfaceVariant
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 14
                        height: 1
                        visible: row.index < (section.finding.rows || []).length - 1
                        color: ThemePalette.rowDivider
                    }
                    MouseArea {
                        id: rowArea

                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: section.rowTapped(row.index)
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
