import QtQuick
import QtQuick.Controls
import Velandra

// The compact popup's list of the open vault: the search field (focused, so typing starts
// at once; Enter copies the current match's password, Ctrl+Enter its username, the arrow
// keys choose another) with "Blocca ora" beside it, the line naming what Enter copies, the
// matching entries with the current one marked, and what a copy did.
Item {
    id: list

    CompactListController {
        id: entries
    }

    ProgressRing {
        anchors.centerIn: parent
        running: entries.state === CompactListController.Warming
    }

    // The search field's row. An Item, not a RowLayout: the field sizes itself from the
    // width it is given, and a layout made while the popup's page is still zero wide left it
    // there. Controls beside the field anchor to the row's right and the field's right to them.
    Item {
        id: searchRow

        objectName: "compactSearchRow"
        visible: entries.state !== CompactListController.Warming
        anchors.top: parent.top
        width: parent.width
        height: search.height

        CustomTextField {
            id: search

            objectName: "compactSearchField"
            anchors.left: parent.left
            anchors.right: lockNow.left
            anchors.rightMargin: 8
            icon: "search"
            label: "Cerca..."
            autofocus: searchRow.visible
            onTextChanged: entries.query = search.text
            onSubmitted: entries.copyCurrent(false)
        }
        IconButton {
            id: lockNow

            objectName: "compactLockNow"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 8
            iconName: "lock"
            label: "Blocca ora"
            onClicked: MasterPasswordNotifier.lockNow()
        }
    }

    Text {
        id: hint

        objectName: "compactEnterHint"
        visible: searchRow.visible
        anchors.top: searchRow.bottom
        anchors.topMargin: 6
        width: parent.width
        text: entries.enterHint
        color: Qt.alpha(ThemePalette.onSurface, 0.6)
        font.pixelSize: 12
        elide: Text.ElideRight
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: searchRow.visible
        onActivated: entries.copyCurrent(true)
    }
    Shortcut {
        sequence: "Down"
        enabled: searchRow.visible
        onActivated: list.moveCurrent(1)
    }
    Shortcut {
        sequence: "Up"
        enabled: searchRow.visible
        onActivated: list.moveCurrent(-1)
    }

    function moveCurrent(step: int) {
        entries.moveCurrent(step);
        rows.positionViewAtIndex(entries.currentRow, ListView.Contain);
    }

    Item {
        visible: searchRow.visible
        anchors.top: hint.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width

        ProgressRing {
            anchors.centerIn: parent
            running: entries.state === CompactListController.Loading
        }

        VaultUnreadable {
            visible: entries.state === CompactListController.Unreadable
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            wrongPassword: entries.wrongPassword
            errorText: entries.errorText
        }

        Text {
            visible: entries.noResults
            anchors.centerIn: parent
            text: "Nessun risultato"
            color: Qt.alpha(ThemePalette.onSurface, 0.65)
            font.pixelSize: 14
        }

        ListView {
            id: rows

            objectName: "compactList"
            visible: entries.state === CompactListController.Ready
            anchors.fill: parent
            clip: true
            model: entries.model
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: CompactPasswordRow {
                id: row

                required property int index
                // Reached through the row: Qt 6.4's qmllint flags outer ids inside delegate
                // handlers (and, wrongly, here, where QML resolves it).
                // qmllint disable unqualified
                readonly property CompactListController controller: entries
                readonly property ListView view: rows
                // qmllint enable unqualified

                objectName: "compactRow"
                width: row.view.width
                last: row.index === row.view.count - 1
                current: row.index === row.controller.currentRow
                onCopyUsername: row.controller.copyUsername(row.index)
                onCopyPassword: row.controller.copyPassword(row.index)
                onCopyCode: row.controller.copyCode(row.index)
            }
        }
    }

    Rectangle {
        objectName: "compactFeedback"
        visible: entries.feedback !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: Math.min(parent.width, feedbackRow.implicitWidth + 28)
        height: feedbackRow.implicitHeight + 16
        radius: 12
        color: ThemePalette.noticeBackground
        border.width: 1
        border.color: ThemePalette.glassBorder

        Row {
            id: feedbackRow

            anchors.centerIn: parent
            spacing: 8

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "check_circle"
                size: 18
                color: ThemePalette.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, list.width - 60)
                text: entries.feedback
                color: ThemePalette.noticeText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }
}
