import QtQuick
import QtQuick.Controls
import Velandra

// The shaped vault list of a list screen: a progress ring until the stream delivers, the
// unreadable-vault panel on a failure, an invitation to add the first entry in an empty
// vault, "Nessuna password trovata" when nothing matches,
// otherwise the rows (delegates are recycled while scrolling).
Item {
    id: body

    required property VaultListController controller

    ProgressRing {
        anchors.centerIn: parent
        running: body.controller.view === VaultListController.Loading
        visible: running
        color: ThemePalette.primary
    }

    VaultUnreadable {
        anchors.centerIn: parent
        width: Math.min(420, body.width - 32)
        visible: body.controller.view === VaultListController.Unreadable
        wrongPassword: body.controller.wrongPassword
        errorText: body.controller.errorText
    }

    Text {
        anchors.centerIn: parent
        visible: body.controller.noMatches && !body.controller.vaultEmpty
        text: "Nessuna password trovata"
        color: Qt.alpha(ThemePalette.onSurface, 0.7)
        font.pixelSize: 15
    }

    EmptyVaultInvitation {
        anchors.centerIn: parent
        width: Math.min(420, body.width - 32)
        visible: body.controller.vaultEmpty
        onAddRequested: body.controller.addEntry()
    }

    ListView {
        id: list

        objectName: "passwordList"
        anchors.fill: parent
        visible: body.controller.view === VaultListController.Ready && !body.controller.noMatches
        model: body.controller.model
        reuseItems: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        // Tab into the list always lands on a row, also after a search emptied it meanwhile.
        onActiveFocusChanged: if (list.activeFocus && list.currentIndex < 0 && list.count > 0) list.currentIndex = 0
        ScrollBar.vertical: ScrollBar {}

        delegate: PasswordRow {
            id: row

            required property int index
            required provider
            required notes
            required category
            required categoryIcon
            required siteIcon
            required pending
            // Reached through the row: Qt 6.4's qmllint flags outer ids inside delegate
            // handlers (and, wrongly, here, where QML resolves it).
            // qmllint disable unqualified
            readonly property VaultListController controller: body.controller
            // qmllint enable unqualified

            objectName: "passwordRow"
            width: ListView.view.width
            focus: ListView.isCurrentItem
            deletable: true
            divider: row.index < ListView.view.count - 1
            onTapped: row.controller.openEntry(row.index)
            onDeleteRequested: row.controller.askDelete(row.index)
        }
    }

    // The row that has the keyboard focus is the chosen one: Ctrl+C copies its password,
    // Ctrl+B its username.
    Shortcut {
        sequence: "Ctrl+C"
        enabled: list.visible && list.activeFocus && list.currentIndex >= 0
        onActivated: body.controller.copyPassword(list.currentIndex)
    }
    Shortcut {
        sequence: "Ctrl+B"
        enabled: list.visible && list.activeFocus && list.currentIndex >= 0
        onActivated: body.controller.copyUsername(list.currentIndex)
    }

    DeleteConfirmation {
        asked: body.controller.deleteAsked
        message: body.controller.deleteQuestion
        busy: body.controller.deleting
        onConfirmed: body.controller.confirmDelete()
        onCancelled: body.controller.cancelDelete()
    }
}
