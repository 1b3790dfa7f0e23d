import QtQuick
import Velandra

// "Cerca aggiornamenti" in the settings' "Sistema" section: the running version, and a
// refresh button that a small progress ring replaces while the check runs.
SettingsRow {
    id: row

    readonly property UpdateRowController controller: UpdateRowController {}
    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    readonly property Component refresh: Component {
        IconButton {
            objectName: "updateCheckButton"
            iconName: "refresh"
            label: "Cerca aggiornamenti"
            onClicked: row.controller.checkForUpdates()
        }
    }
    // qmllint enable unqualified
    readonly property Component busyRing: Component {
        ProgressRing {
            implicitWidth: 20
            implicitHeight: 20
        }
    }

    objectName: "updateRow"
    icon: "system_update"
    title: "Cerca aggiornamenti"
    subtitle: row.controller.versionText
    trailing: row.controller.checking ? row.busyRing : row.refresh
}
