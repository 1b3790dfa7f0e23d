import QtQuick
import Velandra

// A SettingsRow whose trailing control is a switch. The switch does not move by itself:
// it asks with toggleRequested and shows `checked`, so an owner can refuse a change.
// While `busy` a small progress ring stands in its place.
SettingsRow {
    id: row

    property bool checked: false
    property bool busy: false
    // The linter of Qt 6.4 cannot resolve ids of this file inside an inline Component, which
    // QML itself does.
    // qmllint disable unqualified
    readonly property Component toggle: Component {
        AppSwitch {
            on: row.checked
            Accessible.name: row.title
            onToggleRequested: on => row.toggleRequested(on)
        }
    }
    // qmllint enable unqualified
    readonly property Component busyRing: Component {
        ProgressRing {
            implicitWidth: 20
            implicitHeight: 20
        }
    }

    signal toggleRequested(bool on)

    trailing: row.busy ? row.busyRing : row.toggle
}
