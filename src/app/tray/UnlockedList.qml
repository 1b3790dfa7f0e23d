import QtQuick
import QtQuick.Controls
import Velandra

// The compact popup's list of the open vault: the search field (focused, so typing starts
// at once; Enter copies the first match's password, Ctrl+Enter its username) and the
// matching entries.
Item {
    id: list

    CompactListController {
        id: entries
    }

    ProgressRing {
        anchors.centerIn: parent
        running: entries.state === CompactListController.Warming
    }

    CustomTextField {
        id: search

        objectName: "compactSearchField"
        visible: entries.state !== CompactListController.Warming
        anchors.top: parent.top
        width: parent.width
        icon: "search"
        label: "Cerca..."
        autofocus: visible
        onTextChanged: entries.query = search.text
        onSubmitted: entries.copyFirst(false)
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: search.visible
        onActivated: entries.copyFirst(true)
    }

    Item {
        visible: search.visible
        anchors.top: search.bottom
        anchors.topMargin: 8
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
                onCopyUsername: row.controller.copyUsername(row.index)
                onCopyPassword: row.controller.copyPassword(row.index)
                onCopyCode: row.controller.copyCode(row.index)
            }
        }
    }
}
