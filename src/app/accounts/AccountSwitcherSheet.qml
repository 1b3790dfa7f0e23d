import QtQuick
import QtQuick.Layouts
import Velandra

// The account sheet, presented from the avatar: every saved account, the current one
// first, and "Aggiungi un nuovo account". During a switch nothing else answers.
Item {
    id: sheet

    AccountSwitcherController {
        id: switcher
    }

    // The first row takes the keyboard once the sheet is in the window: focus asked for
    // while the sheet is being made is lost.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            const first = rows.itemAt(0);
            if (first)
                first.forceActiveFocus();
        }
    }

    GlassPanel {
        anchors.top: parent.top
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(480, sheet.width - 24)
        height: Math.min(sheet.height - 40, column.implicitHeight + 2 * padding)
        radius: 22
        padding: 16

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 6

            Text {
                Layout.bottomMargin: 6
                text: "Account"
                color: ThemePalette.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }
            Repeater {
                id: rows

                model: switcher.rows

                // The linter of Qt 6.4 cannot resolve ids of this file inside a delegate,
                // which QML itself does.
                // qmllint disable unqualified
                AccountRow {
                    id: accountRow

                    required property var modelData
                    required property int index

                    objectName: "accountRow" + accountRow.index
                    Layout.fillWidth: true
                    account: accountRow.modelData
                    interactive: !switcher.switching && !accountRow.modelData.current
                    onTapped: switcher.switchTo(accountRow.modelData.uid)
                }
                // qmllint enable unqualified
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                height: 1
                color: ThemePalette.rowDivider
            }
            Rectangle {
                id: addRow

                objectName: "addAccountRow"
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 12
                enabled: !switcher.switching
                opacity: enabled ? 1 : 0.55
                color: (addArea.containsMouse || addRow.activeFocus) ? Qt.alpha(ThemePalette.onSurface, 0.06) : "transparent"
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Aggiungi un nuovo account"
                Keys.onReturnPressed: switcher.addAccount()
                Keys.onSpacePressed: switcher.addAccount()

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    spacing: 12

                    Icon {
                        name: "person_add"
                        size: 24
                        color: ThemePalette.primary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Aggiungi un nuovo account"
                        color: ThemePalette.onSurface
                        font.pixelSize: 15
                    }
                }
                MouseArea {
                    id: addArea

                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: switcher.addAccount()
                }
            }
        }
    }
}
